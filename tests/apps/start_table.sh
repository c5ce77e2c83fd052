#!/usr/bin/env bash
# How a program answers each start a person may give it before any window opens: the
# environment (no display, a display that does not answer, Wayland's variables, a platform
# chosen) and the arguments. Each case expects an exit status and the first line of the output
# ("*" stands for the rest of it); a failure says all in that one line, without the windowing toolkit's own lines.
# The dialog drawers (NAME_dialogs) answer a table of their own.
set -u
program="$1"
name=$(basename "$program")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

unset_display="$name: it needs an X11 display (under Wayland, XWayland's), and DISPLAY is not set; start it from the desktop or set DISPLAY."
dead_display="$name: the X11 display \":4095\" (DISPLAY) cannot be reached; start it from the desktop or set DISPLAY to a display that runs."
# Any platform but X11, whether the build has it or not.
not_x11() {
  echo "$name: it shows its windows only on X11, not on the platform \"$1\" (QT_QPA_PLATFORM); unset QT_QPA_PLATFORM to use X11."
}
usage="Usage: $name*"

offscreen="$name: the platform \"offscreen\" (QT_QPA_PLATFORM) shows no window; unset QT_QPA_PLATFORM to use X11."

# status | environment | arguments | first line of the output
cases=(
  "1|WAYLAND_DISPLAY=wayland-0||$unset_display"
  "1|WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland||$unset_display"
  "1|DISPLAY=:4095 WAYLAND_DISPLAY=wayland-0||$dead_display"
  "1|DISPLAY=:4095 QT_QPA_PLATFORM=wayland||$(not_x11 wayland)"
  "1|QT_QPA_PLATFORM=linuxfb||$(not_x11 linuxfb)"
  "1|QT_QPA_PLATFORM=eglfs||$(not_x11 eglfs)"
  "1|QT_QPA_PLATFORM=minimalegl||$(not_x11 minimalegl)"
  "1|QT_QPA_PLATFORM=vnc:size=640x480||$(not_x11 vnc)"
  "1|DISPLAY=:4095 QT_QPA_PLATFORM=nosuchplatform||$(not_x11 nosuchplatform)"
  "1|DISPLAY=:4095 QT_QPA_PLATFORM=xcb;linuxfb||$(not_x11 linuxfb)"
  "1|QT_QPA_PLATFORM=xcb||$unset_display"
  "1|DISPLAY=:4095 QT_QPA_PLATFORM=xcb||$dead_display"
  "0||--help|$usage"
  "0||-h|$usage"
  "0|DISPLAY=:4095|--help|$usage"
  "0|WAYLAND_DISPLAY=wayland-0|-h|$usage"
  "2||--frobnicate|$name: no option --frobnicate."
  "2|DISPLAY=:4095|--version|$name: no option --version."
  "2|WAYLAND_DISPLAY=wayland-0|-x|$name: no option -x."
  "1|QT_QPA_PLATFORM=offscreen||$offscreen"
  "1|DISPLAY=:4095 QT_QPA_PLATFORM=offscreen||$offscreen"
)
case "$name" in
  quillmate_word)
    # Documents are its names; registering says why it failed.
    cases+=(
      "1|DISPLAY=:4095|--register /nonexistent.so|$name: /nonexistent.so is not registered: /nonexistent.so: cannot open shared object file: No such file or directory."
      "2||--register /nonexistent.so a.docx|$name: --register LIBRARY takes no other argument."
    )
    ;;
  *_dialogs)
    # The drawers need no display at all, and draw only where they are told.
    cases=(
      "0||--help|Usage: $name --out FOLDER*"
      "0|DISPLAY=:4095|-h|Usage: $name --out FOLDER*"
      "2||--frobnicate|$name: no option --frobnicate."
      "2||--out|$name: the option --out needs a value."
      "2|||$name: where to draw is not given (--out FOLDER)."
      "2||NoSuchDialog|$name: where to draw is not given (--out FOLDER)."
    )
    ;;
  *)
    cases+=(
      "2||secret.bin|$name: unexpected argument secret.bin."
      "2|DISPLAY=:4095|-- secret.bin|$name: unexpected argument secret.bin."
    )
    ;;
esac
failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r status environment arguments line <<<"$row"
  # shellcheck disable=SC2086
  out=$(env -i HOME="$home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$home" $environment \
    "$program" $arguments 2>&1)
  got=$?
  first=$(printf '%s\n' "$out" | head -n 1)
  if [ "$got" -ne "$status" ] || [[ $first != $line ]] ||
    { [ "$status" -eq 1 ] && [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; }; then
    echo "[$environment] $name $arguments: expected status $status and \"$line\";"
    echo "  got status $got: $out"
    failed=1
  fi
done
exit $failed
