# virtio-gpu at the frame's own size: the frame 1:1, converted to XRGB8888;
# a second start on the same seat says so and leaves; SIGINT ends the first.
start_quorvel --seconds 120 --json
wait_taken || fail "the console was not taken; stderr: $(cat /tmp/err)"
sleep 4
shot frame
"$QUORVEL" >/tmp/second.out 2>/tmp/second.err </dev/null
second=$?
[ $second = 0 ] || fail "a second start ended with $second, not 0"
grep -q "already running" /tmp/second.err || fail "a second start did not say so: $(cat /tmp/second.err)"
running || fail "a second start ended the first"
kill -INT "$(quorvel_pid)"
expect_status 0 15 "SIGINT"
expect_text_mode "after SIGINT"
dump_output
