# The display device removed under a running program (its PCI function
# taken out, as an unplugged card or an unloaded driver would): the run ends
# with 1 and says why, with its summary, and the console is back in text mode.
start_quorvel --seconds 120 --json
wait_taken || fail "the console was not taken; stderr: $(cat /tmp/err)"
sleep 2
device=$(readlink -f /sys/class/drm/card0/device)
echo 1 >"$device/remove" || fail "the device could not be removed"
expect_status 1 15 "the device removed"
grep -q "display device failed" /tmp/err || fail "no reason given: $(cat /tmp/err)"
expect_text_mode "after the device went"
dump_output
