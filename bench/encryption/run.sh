#!/usr/bin/env bash
# Races the cipher's batch run against its strongest peers, in this one process tree, rounds
# interleaved (the order of the sides alternates), each side on a fresh copy of the same input:
#   one file of mixed content (256 MB)   vs  openssl enc -aes-256-ctr -pbkdf2 (its fastest mode)
#   a folder of 1,000 files of 4 KB      vs  ccrypt -r
# The cipher syncs each result and its folder before it replaces a file; the peers sync
# nothing, so each peer is timed as it runs and with a sync of what it wrote (`sync FILE`, or
# `sync -f` of the folder for ccrypt's many files). openssl writes beside its input and the
# cipher replaces its input, which frees the old file's pages: openssl is also timed followed by
# the sync and a `mv` of its output over its input, the same work to the end. The cipher's key derivation (Argon2id, once
# per run) is timed within its own run and taken out; its cost is printed on its own, and
# standalone (`bench_encryption kdf`) beside it.
# The file of mixed content is a quarter long byte runs, which the run-length coding removes
# before the cipher; the race is also run on a file without runs (noise), as the second file
# of a run (after a 4 KB file: the derivation is done by then) against openssl CTR + sync. And
# a 4 KB file as the second of a run, on a quiet disk and just after another program wrote
# as many MB as the big file without syncing, against openssl + sync of that 4 KB: the cipher
# should wait for its own data only.
# Prints min and median over the rounds of the ratio cipher time / peer time (1 or less: the
# cipher is as fast or faster). Not run in CI.
#
#   bench/encryption/run.sh [megabytes] [files]     (ROUNDS=5; build first: scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
size_mb="${1:-256}"
count="${2:-1000}"
rounds="${ROUNDS:-5}"
tool="$root/build/bench/encryption/bench_encryption"
[ -x "$tool" ] || bash "$root/scripts/build.sh" --target bench_encryption >/dev/null

need=()
command -v ccrypt >/dev/null || need+=(ccrypt)
command -v openssl >/dev/null || need+=(openssl)
if [ "${#need[@]}" -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y "${need[@]}" >/dev/null 2>&1 ||
    { $sudo_cmd apt-get update >/dev/null && $sudo_cmd apt-get install -y "${need[@]}" >/dev/null; }
fi

work="$(mktemp -d)"
echo "Load average before the run: $(cut -d" " -f1-3 /proc/loadavg) on $(nproc) cores."
trap 'rm -rf "$work"' EXIT
"$tool" make "$work/plain.bin" "$size_mb"
"$tool" noise "$work/noise.bin" "$size_mb"
head -c 4096 "$work/noise.bin" >"$work/small.bin"
"$tool" files "$work/plainlist" "$count" 4096
password="bench password 1"
ossl=(openssl enc -aes-256-ctr -pbkdf2 -pass "pass:$password")

# Each side starts on a quiet disk (a sync first): a sync of the whole file system (the
# cipher's) would otherwise also write what the side before it left unsynced. The program's
# driver prints its own seconds (total and derivation).
. "$root/bench/timing.sh"

# One side of the 256 MB race; sets t (seconds) and, for the cipher, kdf.
cipher_file() {
  local out
  sync
  local total
  read -r total kdf _ < <("$tool" "$1" "$password" "$work/c.bin")
  t=$(minus "$total" "$kdf")
}
openssl_file() {
  sync
  t=$(took "${ossl[@]}" "$2" -in "$3" -out "$4")
  ts=$(add "$t" "$(took sync "$4")")
  # The replacing side works on a copy, so that the input stays for the next step.
  cp "$3" "$work/o.in"
  sync
  tr=$(took openssl_replacing "$2" "$work/o.in")
}
# openssl's flag, input and output for a step on <base>.bin, <base>.enc and <base>.dec.
openssl_io() {
  flag=-e; from="$2.bin"; to="$2.enc"
  [ "$1" = decrypt ] && { flag=-d; from="$2.enc"; to="$2.dec"; }
  return 0
}
openssl_synced() { "${ossl[@]}" "$1" -in "$2" -out "$3" && sync "$3"; }
openssl_replacing() {
  "${ossl[@]}" "$1" -in "$2" -out "$2.new" && sync "$2.new" && mv "$2.new" "$2" && sync "$(dirname "$2")"
}

declare -A r
kdfs=()
kdfs_alone=()
for round in $(seq "$rounds"); do
  cp "$work/plain.bin" "$work/c.bin"
  cp "$work/plain.bin" "$work/o.bin"
  rm -f "$work/o.enc" "$work/o.dec"
  sync
  for step in encrypt decrypt; do
    openssl_io "$step" "$work/o"
    if ((round % 2)); then
      cipher_file "$step"; tc=$t; kdfs+=("$kdf")
      openssl_file "$step" "$flag" "$from" "$to"; to_=$t; tos=$ts; tor=$tr
    else
      openssl_file "$step" "$flag" "$from" "$to"; to_=$t; tos=$ts; tor=$tr
      cipher_file "$step"; tc=$t; kdfs+=("$kdf")
    fi
    r[$step]+=" $(div "$tc" "$to_")"
    r[$step-synced]+=" $(div "$tc" "$tos")"
    r[$step-replaced]+=" $(div "$tc" "$tor")"
  done
  cmp -s "$work/c.bin" "$work/plain.bin" || { echo "cipher round trip FAILED" >&2; exit 1; }
  cmp -s "$work/o.dec" "$work/plain.bin" || { echo "openssl round trip FAILED" >&2; exit 1; }

  # The second file of a run: a 4 KB file first, then the one timed.
  for kind in noise small small-dirty; do
    src="$work/noise.bin"; [ "$kind" = noise ] || src="$work/small.bin"
    dirty=0; [ "$kind" = small-dirty ] && dirty=$size_mb
    cp "$work/small.bin" "$work/s1.bin"
    cp "$src" "$work/s2.bin"
    cp "$src" "$work/o2.bin"
    rm -f "$work/o2.enc" "$work/o2.dec"
    sync
    for step in encrypt decrypt; do
      openssl_io "$step" "$work/o2"
      # Another program's unsynced writes on the same disk, left waiting for the side.
      others() { sync; ((dirty == 0)) || dd if=/dev/zero of="$work/other" bs=1M count="$dirty" status=none; }
      second_cipher() {
        others
        read -r _ _ tc < <("$tool" "$step" "$password" "$work/s1.bin" "$work/s2.bin")
        rm -f "$work/other"
      }
      second_openssl() {
        others
        to_=$(took openssl_synced "$flag" "$from" "$to")
        rm -f "$work/other"
      }
      if ((round % 2)); then second_cipher; second_openssl; else second_openssl; second_cipher; fi
      r[second-$kind-$step]+=" $(div "$tc" "$to_")"
      r[seconds-$kind-$step]+=" $tc"
    done
    cmp -s "$work/s2.bin" "$src" || { echo "cipher round trip ($kind) FAILED" >&2; exit 1; }
    cmp -s "$work/o2.dec" "$src" || { echo "openssl round trip ($kind) FAILED" >&2; exit 1; }
  done
  kdfs_alone+=("$("$tool" kdf)")

  # The list: the cipher over the folder, ccrypt -r over a copy of it.
  rm -rf "$work/clist" "$work/olist"
  cp -a "$work/plainlist" "$work/clist"
  cp -a "$work/plainlist" "$work/olist"
  sync
  for step in encrypt decrypt; do
    flag=-e
    [ "$step" = decrypt ] && flag=-d
    list_cipher() {
      sync
      read -r total kdf _ < <("$tool" "$step" "$password" "$work/clist")
      tc=$(minus "$total" "$kdf")
    }
    list_ccrypt() {
      sync
      to_=$(took ccrypt "$flag" -r -f -K "$password" "$work/olist")
      tos=$(add "$to_" "$(took sync -f "$work/olist")")
    }
    if ((round % 2)); then list_cipher; list_ccrypt; else list_ccrypt; list_cipher; fi
    r[list-$step]+=" $(div "$tc" "$to_")"
    r[list-$step-synced]+=" $(div "$tc" "$tos")"
  done
  diff -rq "$work/clist" "$work/plainlist" >/dev/null || { echo "list round trip FAILED" >&2; exit 1; }
done

# shellcheck disable=SC2086
{
  echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $rounds rounds, order alternating."
  echo "Key derivation (Argon2id, once per run), seconds, min and median: within the runs $(stats "${kdfs[@]}"), standalone $(stats "${kdfs_alone[@]}")"
  echo "Cipher time (derivation taken out) / peer time, min and median over the rounds:"
  printf '  %-46s %s\n' \
    "$size_mb MB, encrypt vs openssl CTR" "$(stats ${r[encrypt]})" \
    "$size_mb MB, encrypt vs openssl CTR + sync" "$(stats ${r[encrypt-synced]})" \
    "$size_mb MB, encrypt vs openssl CTR + sync + mv" "$(stats ${r[encrypt-replaced]})" \
    "$size_mb MB, decrypt vs openssl CTR" "$(stats ${r[decrypt]})" \
    "$size_mb MB, decrypt vs openssl CTR + sync" "$(stats ${r[decrypt-synced]})" \
    "$size_mb MB, decrypt vs openssl CTR + sync + mv" "$(stats ${r[decrypt-replaced]})" \
    "$count x 4 KB, encrypt vs ccrypt -r" "$(stats ${r[list-encrypt]})" \
    "$count x 4 KB, encrypt vs ccrypt -r + sync -f" "$(stats ${r[list-encrypt-synced]})" \
    "$count x 4 KB, decrypt vs ccrypt -r" "$(stats ${r[list-decrypt]})" \
    "$count x 4 KB, decrypt vs ccrypt -r + sync -f" "$(stats ${r[list-decrypt-synced]})"
  echo "The second file of a run (after a 4 KB one) / openssl CTR + sync of its output:"
  printf '  %-46s %s\n' \
    "$size_mb MB without runs, encrypt" "$(stats ${r[second-noise-encrypt]})" \
    "$size_mb MB without runs, decrypt" "$(stats ${r[second-noise-decrypt]})" \
    "4 KB, encrypt" "$(stats ${r[second-small-encrypt]})" \
    "4 KB, decrypt" "$(stats ${r[second-small-decrypt]})" \
    "4 KB after $size_mb MB unsynced elsewhere, encrypt" "$(stats ${r[second-small-dirty-encrypt]})" \
    "4 KB after $size_mb MB unsynced elsewhere, decrypt" "$(stats ${r[second-small-dirty-decrypt]})"
  echo "The cipher's own seconds for that 4 KB file, min and median (quiet disk; after the writes):"
  printf '  %-46s %s;  %s\n' \
    "encrypt" "$(FORMAT=%.4f stats ${r[seconds-small-encrypt]})" "$(FORMAT=%.4f stats ${r[seconds-small-dirty-encrypt]})" \
    "decrypt" "$(FORMAT=%.4f stats ${r[seconds-small-decrypt]})" "$(FORMAT=%.4f stats ${r[seconds-small-dirty-decrypt]})"
}

# A refused guess must cost at least the derivation.
"$tool" encrypt "$password" "$work/c.bin" >/dev/null
t_guess=$("$tool" guess "$work/c.bin" "not the password")
printf 'A refused guess at the password: %.3f s\n' "$t_guess"
# Load takes each listed file once: the time should grow with the list, not with its square.
t_list4=$("$tool" list "$work/list4k" 4000)
t_list16=$("$tool" list "$work/list16k" 16000)
printf 'Load of a list naming 4,000 files twice: %.3f s; 16,000 files: %.3f s (%.2f x for 4 x the lines)\n' \
  "$t_list4" "$t_list16" "$(div "$t_list16" "$t_list4")"
