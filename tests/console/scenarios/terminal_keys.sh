# No keyboard device (the input devices hidden), the program's input a
# terminal (the serial line, as an ssh session would be): a key typed there
# ends the run with 0, and the terminal gets its settings back.
mount -t tmpfs none /dev/input
# A setting the program's raw mode changes, to see it come back.
stty isig </dev/ttyS0
before=$(stty -g </dev/ttyS0)
QUORVEL_STDIN=/dev/ttyS0 start_quorvel --seconds 60 --json
wait_taken || fail "the console was not taken; stderr: $(cat /tmp/err)"
sleep 2
running || fail "the run ended before a key"
echo "@@TYPE q"
expect_status 0 15 "a key typed on the terminal"
after=$(stty -g </dev/ttyS0)
stty -isig </dev/ttyS0
[ "$after" = "$before" ] || fail "the terminal was left as $after, not $before"
expect_text_mode "after a key typed on the terminal"
dump_output
