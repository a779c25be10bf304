#!/usr/bin/env bash
# Starts orbit in a real terminal (tmux, 80 x 25), sends keys and reads the
# screen back: the welcome screen, the main menu, the end of the session,
# a screen with one field drawn in LAYSUB and saved by DESIGN, a burst of
# typed keys stored whole by data entry, and a terminal left clean; a small terminal; and under a shell with job
# control: Ctrl+Z, fg, a resize and Ctrl+C.
set -euo pipefail
orbit="$1"
command -v tmux >/dev/null || { echo "tmux not installed"; exit 1; }
work="$(mktemp -d)"
sock="orbit-e2e-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

wait_for() {  # text, seconds[, session]
  local deadline=$((SECONDS + $2)) target="${3:-e2e}"
  while ((SECONDS < deadline)); do
    if tmux -L "$sock" capture-pane -p -t "$target" 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: '$1' not seen; the screen was:"
  tmux -L "$sock" capture-pane -p -t "$target" || true
  return 1
}

alternate_is() {  # 0|1, session: whether the alternate screen is on
  local deadline=$((SECONDS + 5))
  while ((SECONDS < deadline)); do
    [ "$(tmux -L "$sock" display -p -t "$2" '#{alternate_on}')" = "$1" ] && return 0
    sleep 0.1
  done
  echo "FAIL: alternate screen not '$1' in $2"
  return 1
}

tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "'$orbit' --home '$work/home' --clock '2026-12-22 09:15:00'; echo \"EXIT=\$?\" > '$work/status'; sleep 30"
wait_for "W E L C O M E   T O" 20
wait_for "O R B I T   S Y S T E M" 5
# A key ends the welcome pause early.
tmux -L "$sock" send-keys -t e2e Space
wait_for "MAIN MENU" 20
# F4: the help page of the short menu; E leaves help.
tmux -L "$sock" send-keys -t e2e F4
wait_for "0.04.5" 10
tmux -L "$sock" send-keys -t e2e E
wait_for "MAIN MENU" 10
# Alt+F4 opens the user notes; End closes them.
tmux -L "$sock" send-keys -t e2e M-F4
wait_for "TAKE NOTES!" 10
tmux -L "$sock" send-keys -t e2e End
sleep 0.3
# The full menu (~), DESIGN, a new screen with one field drawn in LAYSUB,
# accepted, its field details kept (F2) and saved on the data drive. Keys
# typed ahead of a menu's one-key answer are discarded, so each step waits
# for its screen.
tmux -L "$sock" send-keys -t e2e '~'
wait_for "ENTER ACCESS NAME" 10
tmux -L "$sock" send-keys -t e2e DEMO Enter
sleep 0.3
tmux -L "$sock" send-keys -t e2e 1
wait_for "DESIGN MENU" 10
tmux -L "$sock" send-keys -t e2e 1
wait_for "ENTER SCREEN NAME =>" 10
tmux -L "$sock" send-keys -t e2e E2E Enter
wait_for "CURSOR MOVEMENT MODE" 10
tmux -L "$sock" send-keys -t e2e '[NAME:______]'
wait_for "NAME:______" 10
wait_for "CURSOR MOVEMENT MODE" 10
tmux -L "$sock" send-keys -t e2e End
wait_for "IS CURRENT SCREEN O.K. ? (Y/N)" 10
tmux -L "$sock" send-keys -t e2e Y
wait_for "EDIT TYPE =>" 10
tmux -L "$sock" send-keys -t e2e F2
wait_for "SCREEN C:E2E SAVED" 10
tmux -L "$sock" send-keys -t e2e Space
wait_for "DESIGN MENU" 10
# Back to the main menu: the shipped ORBIT.INI shows the welcome screen
# at the start of a session only.
tmux -L "$sock" send-keys -t e2e E
wait_for "9. END OF SESSION" 20
wait_for "ENTER ACCESS NAME" 10
tmux -L "$sock" send-keys -t e2e DEMO Enter
sleep 0.3
# Data entry on CUSTOMER: a burst of keys typed at once (a paste, quick
# typing over a slow connection) reaches the fields with every character:
# CUSTOMER NO 199997, NAME SESWEDEN, CONTACT SWE752.
tmux -L "$sock" send-keys -t e2e 2
wait_for "ENTER FILE NAME =>" 10
tmux -L "$sock" send-keys -t e2e CUSTOMER Enter
wait_for "ENTER FIELD NAME (OPTIONAL) =>" 10
tmux -L "$sock" send-keys -t e2e Enter
wait_for "ENTER QUERY=>" 10
tmux -L "$sock" send-keys -t e2e Enter
wait_for "E-END" 10
tmux -L "$sock" send-keys -t e2e 'A199997SESweden' Enter 'SWE752' End
wait_for "NAME:SESWEDEN" 10
wait_for "CONTACT:SWE752" 10
tmux -L "$sock" send-keys -t e2e E
# Back at the main menu (past the welcome screen when it is shown).
deadline=$((SECONDS + 20))
until tmux -L "$sock" capture-pane -p -t e2e | grep -q "9. END OF SESSION"; do
  if tmux -L "$sock" capture-pane -p -t e2e | grep -q "W E L C O M E   T O"; then
    tmux -L "$sock" send-keys -t e2e Space
    sleep 0.5
  fi
  if ((SECONDS > deadline)); then wait_for "9. END OF SESSION" 1; fi
  sleep 0.1
done
wait_for "ENTER ACCESS NAME" 10
tmux -L "$sock" send-keys -t e2e DEMO Enter
sleep 0.3
tmux -L "$sock" send-keys -t e2e 9
wait_for "SESSION COMPLETED" 10
tmux -L "$sock" send-keys -t e2e Space
deadline=$((SECONDS + 20))
while [ ! -s "$work/status" ] && ((SECONDS < deadline)); do sleep 0.2; done
status="$(cat "$work/status" 2>/dev/null || echo none)"
if [ "$status" != "EXIT=0" ]; then
  echo "FAIL: orbit ended with '$status'"
  tmux -L "$sock" capture-pane -p -t e2e || true
  exit 1
fi
# The terminal is back in its normal state: the alternate screen is gone.
if [ "$(tmux -L "$sock" display -p -t e2e '#{alternate_on}')" != "0" ]; then
  echo "FAIL: terminal left in the alternate screen"
  exit 1
fi
[ -f "$work/home/A/PARM.SYS" ] || { echo "FAIL: default home not created"; exit 1; }
grep -q '"NAME:"' "$work/home/C/E2E.SCR" 2>/dev/null || { echo "FAIL: the drawn screen was not saved"; exit 1; }
for ext in DAT IND CTL; do
  [ -f "$work/home/C/E2E.$ext" ] || { echo "FAIL: E2E.$ext not created"; exit 1; }
done
"$orbit" file export "$work/home/C/CUSTOMER.SCR" | grep -q '^199997,SESWEDEN,SWE752,' ||
  { echo "FAIL: the burst of typed keys was not stored whole"; exit 1; }

# A terminal smaller than 80 x 25 gets a clear message.
tmux -L "$sock" -f /dev/null new-session -d -s small -x 70 -y 20 \
  "'$orbit' --home '$work/home'; sleep 30"
deadline=$((SECONDS + 10))
until tmux -L "$sock" capture-pane -p -t small | grep -q "at least 80 columns and 25 rows"; do
  if ((SECONDS > deadline)); then
    echo "FAIL: no message for a small terminal"
    tmux -L "$sock" capture-pane -p -t small
    exit 1
  fi
  sleep 0.2
done

# Under a shell: Ctrl+Z gives the terminal back to the shell, fg brings the
# whole screen back, a resize redraws it, Ctrl+C ends orbit with the
# terminal restored and the status of SIGINT.
tmux -L "$sock" -f /dev/null new-session -d -s job -x 80 -y 25 \
  "env -i PATH=\"\$PATH\" TERM=\"\$TERM\" PS1='SHELL> ' bash --norc --noprofile -i"
wait_for "SHELL>" 10 job
tmux -L "$sock" send-keys -t job "'$orbit' --home '$work/home'" Enter
wait_for "W E L C O M E   T O" 20 job
tmux -L "$sock" send-keys -t job Space
wait_for "MAIN MENU" 20 job
tmux -L "$sock" send-keys -t job C-z
wait_for "Stopped" 10 job
alternate_is 0 job
tmux -L "$sock" send-keys -t job "fg" Enter
wait_for "MAIN MENU" 10 job
alternate_is 1 job
# Keys still work after the resume: F4 help and back.
tmux -L "$sock" send-keys -t job F4
wait_for "0.04.5" 10 job
tmux -L "$sock" send-keys -t job E
wait_for "MAIN MENU" 10 job
tmux -L "$sock" resize-window -t job -x 70 -y 20
wait_for "at least 80 columns and 25 rows" 10 job
tmux -L "$sock" resize-window -t job -x 80 -y 25
wait_for "MAIN MENU" 10 job
tmux -L "$sock" send-keys -t job C-c
alternate_is 0 job
wait_for "SHELL>" 10 job
tmux -L "$sock" send-keys -t job "echo \"EXIT=\$?\" > '$work/job-status'" Enter
deadline=$((SECONDS + 10))
while [ ! -s "$work/job-status" ] && ((SECONDS < deadline)); do sleep 0.1; done
if [ "$(cat "$work/job-status" 2>/dev/null)" != "EXIT=130" ]; then
  echo "FAIL: orbit after Ctrl+C: '$(cat "$work/job-status" 2>/dev/null)' (want EXIT=130)"
  tmux -L "$sock" capture-pane -p -t job || true
  exit 1
fi
echo "terminal e2e: 3 passed, 0 failed"
