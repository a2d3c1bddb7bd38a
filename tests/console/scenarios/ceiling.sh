# Figures, not checks: the console's ceiling (the bare presenter doing the
# frame's own work, where the image carries it) and the program on the same
# display, in three alternating pairs of timed runs, one JSON line each
# (the counter is no "i": the helpers of common.sh use that one).
pairs=3
pair=0
while [ $pair -lt $pairs ]; do
    pair=$((pair + 1))
    if command -v quorvel_kms_bare_presenter >/dev/null; then
        quorvel_kms_bare_presenter --seconds 3 --same-work | sed 's/^/@@OUT bare /'
    fi
    start_quorvel --seconds 3 --json
    expect_status 0 60 "a timed run"
    sed 's/^/@@OUT program /' /tmp/out
    sed 's/^/@@ERR /' /tmp/err
done
