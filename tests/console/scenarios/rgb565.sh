# A device that scans RGB565 out (cirrus): the frame scaled into the 16-bit
# buffers as they are, no conversion; SIGTERM ends it, the VT in text mode.
start_quorvel --seconds 120 --json
wait_taken || fail "the console was not taken; stderr: $(cat /tmp/err)"
sleep 4
shot frame
kill -TERM "$(quorvel_pid)"
expect_status 0 15 "SIGTERM"
expect_text_mode "after SIGTERM"
dump_output
