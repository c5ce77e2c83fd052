#!/usr/bin/env bash
# Encrypts and decrypts a 256 MB file of mixed content with the cipher, ccrypt and
# openssl enc -aes-256-cbc -pbkdf2, copies it with cp, and prints MB/s and ratios, all in one run.
# The cipher pays its key derivation once per run; it is timed on its own too, so the ratios
# are given with it and without it (as for the second and later files of a run). A refused
# guess at the password must cost at least the key derivation. Not run in CI. Usage: bench/encryption/run.sh [megabytes]   (build first: scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
size_mb="${1:-256}"
tool="$root/build/bench/encryption/bench_encryption"
[ -x "$tool" ] || bash "$root/scripts/build.sh" >/dev/null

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
trap 'rm -rf "$work"' EXIT
"$tool" make "$work/plain.bin" "$size_mb"
password="bench password 1"

# Seconds taken by a command, best of three runs; each run starts from a fresh copy so that
# the in-place passes always see the same input.
seconds() {
  local best="" input="$1"
  shift
  for _ in 1 2 3; do
    cp "$input" "$work/in.bin"
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(echo "$start $end $best" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
  done
  echo "$best"
}

t_kdf=$(for _ in 1 2 3; do "$tool" kdf; done | sort -g | head -n 1)
t_cp=$(seconds "$work/plain.bin" cp "$work/in.bin" "$work/copy.bin")
t_enc=$(seconds "$work/plain.bin" "$tool" encrypt "$work/in.bin" "$password")
cp "$work/plain.bin" "$work/cipher.bin" && "$tool" encrypt "$work/cipher.bin" "$password"
t_dec=$(seconds "$work/cipher.bin" "$tool" decrypt "$work/in.bin" "$password")
cmp -s "$work/in.bin" "$work/plain.bin" || { echo "round trip FAILED" >&2; exit 1; }
cp "$work/cipher.bin" "$work/in.bin"
t_guess=$("$tool" guess "$work/in.bin" "not the password")

t_ccrypt_enc=$(seconds "$work/plain.bin" sh -c "ccrypt -e -K '$password' < '$work/in.bin' > '$work/out.cpt'")
ccrypt -e -K "$password" <"$work/plain.bin" >"$work/ccrypt.cpt"
t_ccrypt_dec=$(seconds "$work/ccrypt.cpt" sh -c "ccrypt -d -K '$password' < '$work/in.bin' > '$work/out.bin'")

ossl=(openssl enc -aes-256-cbc -pbkdf2 -pass "pass:$password")
t_ossl_enc=$(seconds "$work/plain.bin" "${ossl[@]}" -e -in "$work/in.bin" -out "$work/out.aes")
"${ossl[@]}" -e -in "$work/plain.bin" -out "$work/openssl.aes"
t_ossl_dec=$(seconds "$work/openssl.aes" "${ossl[@]}" -d -in "$work/in.bin" -out "$work/out.bin")

rate() { awk -v mb="$size_mb" -v t="$1" 'BEGIN { printf "%8.1f MB/s", mb / t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%5.2f", b / a }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }
t_enc_nokdf=$(minus "$t_enc" "$t_kdf")
t_dec_nokdf=$(minus "$t_dec" "$t_kdf")
echo "File: $size_mb MB of mixed content; best of 3 runs each."
printf 'Key derivation (Argon2id, once per run): %.3f s; a refused guess: %.3f s (%s x the KDF)\n' \
  "$t_kdf" "$t_guess" "$(ratio "$t_kdf" "$t_guess")"
printf '%-24s %s\n' "cipher encrypt" "$(rate "$t_enc")" "cipher decrypt" "$(rate "$t_dec")" \
  "cipher encrypt, no KDF" "$(rate "$t_enc_nokdf")" "cipher decrypt, no KDF" "$(rate "$t_dec_nokdf")" \
  "ccrypt encrypt" "$(rate "$t_ccrypt_enc")" "ccrypt decrypt" "$(rate "$t_ccrypt_dec")" \
  "openssl aes-256 encrypt" "$(rate "$t_ossl_enc")" "openssl aes-256 decrypt" "$(rate "$t_ossl_dec")" \
  "cp" "$(rate "$t_cp")"
echo "Speed of the cipher relative to each peer (above 1: the cipher is faster):"
printf '  encrypt: vs ccrypt %s   vs openssl %s   vs cp %s\n' "$(ratio "$t_enc" "$t_ccrypt_enc")" \
  "$(ratio "$t_enc" "$t_ossl_enc")" "$(ratio "$t_enc" "$t_cp")"
printf '  decrypt: vs ccrypt %s   vs openssl %s   vs cp %s\n' "$(ratio "$t_dec" "$t_ccrypt_dec")" \
  "$(ratio "$t_dec" "$t_ossl_dec")" "$(ratio "$t_dec" "$t_cp")"
printf '  with the KDF paid once: encrypt vs openssl %s   decrypt vs openssl %s\n' \
  "$(ratio "$t_enc_nokdf" "$t_ossl_enc")" "$(ratio "$t_dec_nokdf" "$t_ossl_dec")"
# Load takes each listed file once: the time should grow with the list, not with its square.
t_list4=$("$tool" list "$work/list4k" 4000)
t_list16=$("$tool" list "$work/list16k" 16000)
printf 'Load of a list naming 4,000 files twice: %.3f s; 16,000 files: %.3f s (%s x for 4 x the lines)\n' \
  "$t_list4" "$t_list16" "$(ratio "$t_list4" "$t_list16")"
