#!/usr/bin/env bash
# Checks scripts/install-deps.sh against stand-ins for dpkg, dpkg-query, apt-get and sudo, so
# nothing is installed: without root or sudo it names what is missing and fails (the build and
# run set alone, the test set only with --test); after an interrupted install it finishes
# dpkg's work before installing, and only then.
set -euo pipefail
cd "$(dirname "$0")/.."
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT
chmod 0755 "$stubs"
# A copy beside the stand-ins: the plain user may not be able to read the checkout.
script="$stubs/install-deps.sh"
cp scripts/install-deps.sh "$script"
chmod 0755 "$script"
for tool in bash env grep ls cat; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done
cat >"$stubs/dpkg-query" <<'EOF'
#!/usr/bin/env bash
echo -n "unknown ok not-installed"
EOF
cat >"$stubs/dpkg" <<'EOF'
#!/usr/bin/env bash
if [[ "$1" == --audit ]]; then
  [[ -e "$STUBS/interrupted" ]] && echo "The following packages are only half configured:"
  exit 0
fi
echo "dpkg $*" >>"$STUBS/calls"
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $1" >>"$STUBS/calls"
EOF
chmod 0755 "$stubs"/dpkg-query "$stubs"/dpkg "$stubs"/apt-get

fail() { echo "test-install-deps.sh: $*" >&2; exit 1; }

# Runs install-deps.sh with only the stand-ins on PATH, as a plain user when asked to, with the
# arguments that follow.
run() {
  local as_user="$1"
  shift
  rm -f "$stubs/calls"
  if [[ "$as_user" == user && $EUID == 0 ]]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      env -i PATH="$stubs" STUBS="$stubs" bash "$script" "$@"
  else
    env -i PATH="$stubs" STUBS="$stubs" bash "$script" "$@"
  fi
}

# A plain user without sudo: a clear message, the missing packages, a failure, no install.
if output="$(run user --test 2>&1)"; then fail "succeeded without root or sudo"; fi
[[ "$output" == *"needs root or sudo"*"qt6-base-dev"*"libgtest-dev"*"libclang-rt-14-dev"* ]] ||
  fail "unexpected message without root or sudo: $output"
[[ "$output" != *"command not found"* && ! -e "$stubs/calls" ]] || fail "tried to install: $output"
# Building and running need neither the test frameworks nor clang.
if output="$(run user 2>&1)"; then fail "succeeded without root or sudo"; fi
[[ "$output" == *"needs root or sudo"*"qt6-base-dev"* && "$output" != *"gtest"* &&
  "$output" != *"clang"* ]] || fail "the build set names test packages: $output"
if output="$(run user --bogus 2>&1)"; then fail "took an unknown option"; fi
[[ "$output" == *"usage:"* ]] || fail "unexpected answer to an unknown option: $output"

# From here on as root, or through a sudo stand-in for a plain user.
if ((EUID != 0)); then
  printf '#!/usr/bin/env bash\nexec "$@"\n' >"$stubs/sudo"
  chmod 0755 "$stubs/sudo"
fi

# After an interrupted install dpkg is finished first.
touch "$stubs/interrupted"
run root --test >/dev/null
[[ "$(cat "$stubs/calls")" == $'dpkg --configure -a\napt-get update\napt-get install' ]] ||
  fail "after an interruption: $(cat "$stubs/calls")"

# Otherwise it is left alone.
rm "$stubs/interrupted"
run root --test >/dev/null
[[ "$(cat "$stubs/calls")" == $'apt-get update\napt-get install' ]] ||
  fail "without an interruption: $(cat "$stubs/calls")"
echo "test-install-deps.sh: passed"
