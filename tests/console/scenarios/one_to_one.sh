# virtio-gpu at the frame's own size: the frame 1:1, converted to XRGB8888;
# a device another program holds refuses the start with the reason; a second
# start on the same seat says so and leaves; SIGINT ends the first; after
# SIGKILL the console comes back and the next start takes it again.
drm_holder /dev/dri/card0 >/tmp/holder &
holder=$!
while [ ! -s /tmp/holder ]; do sleep 0.05; done
start_quorvel --seconds 20
expect_status 1 30 "a device another program holds"
grep -q "held by another program" /tmp/err || fail "a held device was not named as the reason: $(cat /tmp/err)"
expect_text_mode "after a refused start"
kill "$holder"
wait "$holder" 2>/dev/null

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

start_quorvel --seconds 120
wait_taken || fail "the console was not taken before SIGKILL"
kill -KILL "$(quorvel_pid)"
wait_quorvel 15 >/dev/null
expect_text_mode "after SIGKILL"
start_quorvel --seconds 120
wait_taken || fail "the console was not taken again after SIGKILL; stderr: $(cat /tmp/err)"
kill -TERM "$(quorvel_pid)"
expect_status 0 15 "SIGTERM after a SIGKILL"
expect_text_mode "after SIGTERM"
