#!/usr/bin/env bash
# Installs what building, running and testing Quarlex need on Debian 12: the build, the
# suites (run offscreen, so no X server), the fuzz target (clang) and the valgrind session;
# and generates the locales the suites run the panel under (en_US.UTF-8 and de_DE.UTF-8,
# besides C). Recommended packages are not installed, so every package the build needs is
# named here; tools/clean-root-check.sh proves the list on a fresh root. Running it again
# changes nothing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build
  qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-charts-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev valgrind
  locales
)
# As /etc/locale.gen names them, and as `locale -a` lists them.
locales=("de_DE.UTF-8 UTF-8" "en_US.UTF-8 UTF-8")
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The whole list first: grep -q stopping early must not fail the pipe under pipefail.
generated=$(locale -a 2>/dev/null || true)
absent=()
for entry in "${locales[@]}"; do
  name=${entry%% *}                         # de_DE.UTF-8
  listed="${name%%.*}.utf8"                 # de_DE.utf8, as locale -a lists it
  grep -qx "$listed" <<<"$generated" || absent+=("$entry")
done
if [ ${#absent[@]} -gt 0 ]; then
  for entry in "${absent[@]}"; do
    # Uncomments the entry, or adds it when the file lacks it.
    if grep -qx "# *$entry" /etc/locale.gen 2>/dev/null; then
      $sudo sed -i "s/^# *$entry\$/$entry/" /etc/locale.gen
    elif ! grep -qx "$entry" /etc/locale.gen 2>/dev/null; then
      echo "$entry" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
  done
  $sudo locale-gen >/dev/null
fi
