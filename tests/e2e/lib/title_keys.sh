# Sourced by e2e scripts: the replay lines from a new start to the title's extras menu.
# Space held at the start skips the start screen; Return presses start; the main menu's
# fourth button (three times Down, Return) opens the extras, ready from about 5.9 s on.
TO_EXTRAS='0 key SPACE down
300 key SPACE up
2500 tap RETURN
3500 tap DOWN
3900 tap DOWN
4300 tap DOWN
4700 tap RETURN'
