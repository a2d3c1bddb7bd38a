# bochs-drm, its preferred mode larger than the frame: the frame scaled with
# its aspect kept; Alt does not end the run, a key does; a VT switched away
# from and back to; SIGTERM; the console in text mode after each end.
start_quorvel --seconds 120 --json
wait_taken || fail "the console was not taken; stderr: $(cat /tmp/err)"
sleep 4
shot frame
key alt
sleep 1
running || fail "Alt alone ended the run"
key f10
sleep 1
running || fail "F10 ended the run"
key a
expect_status 0 15 "a key"
expect_text_mode "after a key"
dump_output

start_quorvel --seconds 120
wait_taken || fail "the console was not taken again after a key"
sleep 2
chvt 2
sleep 2
running || fail "a switch to another VT ended the run"
chvt 1
sleep 4
shot back
kill -TERM "$(quorvel_pid)"
expect_status 0 15 "SIGTERM"
expect_text_mode "after SIGTERM"
dump_output
