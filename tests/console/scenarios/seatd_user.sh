# An ordinary user, with the devices through seatd: the frame shown, a key
# ends the run with 0, and the VT is back in text mode.
seatd -g user >/tmp/seatd.log 2>&1 &
seatd=$!
i=0
while [ ! -S /run/seatd.sock ] && [ $i -lt 100 ]; do
    sleep 0.05
    i=$((i + 1))
done
[ -S /run/seatd.sock ] || fail "seatd did not start: $(cat /tmp/seatd.log)"
AS_USER=1
start_quorvel --seconds 120 --json
wait_taken || fail "the console was not taken as a user; stderr: $(cat /tmp/err); seatd: $(cat /tmp/seatd.log)"
sleep 4
shot frame
key spc
expect_status 0 15 "a key, as a user"
expect_text_mode "after a key, as a user"
dump_output
kill "$seatd"
