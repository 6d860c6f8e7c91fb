# The main window as both end-to-end tests (Linux and Windows) see it: its titles, where its
# controls stand, and reading its fields back. Source it after lib.sh; $main is the window.

readonly main_title="Kurswandler (V1.0)"
readonly app_title="pkurswandler1"   # the task-bar name, from the file name pKurswandler1

# Client coordinates of the controls' centres in the 265 × 322 layout, scaled to the window's
# client size as the window scaled itself.
declare -A layout=(
    [PnlUeberschrift]="132 28" [EdtDollar]="224 78" [EdtEuro]="224 112"
    [BitBtnDollarInEuro]="207 166" [BitBtnInformation]="207 202" [BitBtnSchliessen]="207 239"
)
client_w=265 client_h=322
where() {
    local x y
    read -r x y <<<"${layout[$1]}"
    echo $((x * client_w / 265)) $((y * client_h / 322))
}
click_on() { click_at "$main" $(where "$1"); }

expect_field() {
    copy_field "$main" $(where "$1")
    expect_eq "$1" "$copied" "$2"
}

# The focused control is the one whose text select-all and Ctrl+C copy.
expect_focused_field() {
    copy_field
    expect_eq "the focused field (${1})" "$copied" "$2"
}

# Starts the program by the command given (the program and its arguments, or a launcher of
# it) and waits for its main window: $main, and the client size the layout scales by.
open_main_window() {
    start_app "$@"
    wait_for_window "$main_title" 60
    main=$window
    read -r _ _ client_w client_h < <(geometry_of "$main")
    log "main window $main is up and active, client area ${client_w}x${client_h}"
}
