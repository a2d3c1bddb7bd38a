# No display device at all: the program says it cannot run and ends with 1.
start_quorvel --seconds 10
expect_status 1 30 "no display device"
grep -q "cannot use" /tmp/err || fail "no reason given: $(cat /tmp/err)"
dump_output
