# Sourced by the bench scripts that run windowed programs: start_xvfb FOLDER starts an Xvfb of
# 1920 x 1080 x 24 of their own (its display number read back through FOLDER/display, its log in
# FOLDER/xvfb.log), sets xvfb to its process id and exports DISPLAY.
start_xvfb() {
    exec 3> "$1/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp > "$1/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        [[ -s $1/display ]] && break
        sleep 0.1
    done
    DISPLAY=:$(head -1 "$1/display")
    export DISPLAY
}
