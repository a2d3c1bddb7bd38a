# Figures, not checks: the console's ceiling (the bare presenter, where the
# image carries it) beside the program on the same display.
if command -v quorvel_kms_bare_presenter >/dev/null; then
    quorvel_kms_bare_presenter --seconds 3 | sed 's/^/@@OUT /'
fi
start_quorvel --seconds 4 --json
expect_status 0 60 "a timed run"
dump_output
