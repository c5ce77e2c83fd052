# Timing helpers the race scripts share; sourced, not run.

now() { date +%s.%N; }
# Seconds of a command, its output dropped.
took() {
  local s e
  s=$(now)
  "$@" >/dev/null
  e=$(now)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.6f", e - s }'
}
add() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a + b }'; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a / b }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
# "min median" of the numbers given, each printed with $FORMAT (%6.2f unless set).
stats() { printf '%s\n' "$@" | sort -g | awk -v f="${FORMAT:-%6.2f}" '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f " " f, v[1], m }'; }
