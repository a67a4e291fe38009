#!/usr/bin/env bash
# Installs on Debian what the named presets (and jobs) need and this machine lacks, as
# tools/dependencies.txt lists it, and checks CMake's version.
#
#   tools/install-deps.sh <name>...   names: release dev tsan clang bench format fuzz
#
# apt-get needs root: the script runs it itself when it runs as root, through sudo otherwise.
# It says what it installs and why before it asks, and shows apt's own output and errors.
set -euo pipefail

script="tools/install-deps.sh"
here="$(cd "$(dirname "$0")" && pwd)"
table="$here/dependencies.txt"
known="release dev tsan clang bench format fuzz"
minimum_cmake="3.25"

usage() {
  echo "usage: $script <name>...   (names: $known)" >&2
  echo "  release: the deliverables; dev, tsan: every test; clang: the lock-contract check;" >&2
  echo "  bench: the benchmarks; format: CI's format check; fuzz: fuzz/run.sh" >&2
  exit 2
}

[ $# -gt 0 ] || usage
for name in "$@"; do
  case " $known " in
    *" $name "*) ;;
    *) echo "$script: '$name' is no preset or job of this tree" >&2; usage ;;
  esac
done

# wanted <for-column>: whether a line serves one of the names given.
wanted() {
  local name
  for name in "${names[@]}"; do
    case ",$1," in *",$name,"*) return 0 ;; esac
  done
  return 1
}

# present <kind> <names> <packages>: whether the machine has the thing a line describes.
present() {
  local kind="$1" things="$2" packages="$3" thing package
  case "$kind" in
    program)
      for thing in ${things//,/ }; do command -v "$thing" >/dev/null || return 1; done ;;
    pkgconfig)
      command -v pkg-config >/dev/null && pkg-config --exists "$things" || return 1 ;;
    *)
      for package in ${packages//,/ }; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || return 1
      done ;;
  esac
}

names=("$@")
missing=()
reasons=()
while read -r users kind things packages why; do
  case "$users" in "" | \#*) continue ;; esac
  wanted "$users" || continue
  present "$kind" "$things" "$packages" && continue
  for package in ${packages//,/ }; do
    case " ${missing[*]} " in *" $package "*) continue ;; esac
    missing+=("$package")
    reasons+=("$package: $why")
  done
done <"$table"

# cmake_is_recent: whether the cmake on PATH is at least the presets' minimum.
cmake_is_recent() {
  local version
  version="$(cmake --version 2>/dev/null | sed -n 's/^cmake version \([0-9][0-9.]*\).*/\1/p')"
  [ -n "$version" ] && [ "$(printf '%s\n%s\n' "$minimum_cmake" "$version" | sort -V | head -n1)" = "$minimum_cmake" ]
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "$script: for ${names[*]}, everything is installed."
else
  echo "$script: for ${names[*]}, this machine lacks these Debian packages:"
  printf '  %s\n' "${reasons[@]}"
  if ! command -v apt-get >/dev/null; then
    echo "$script: this machine has no apt-get; install them with its own package manager." >&2
    exit 1
  fi
  if [ "$(id -u)" -eq 0 ]; then
    as_root=(env)
    echo "Installing them with apt-get."
  elif command -v sudo >/dev/null; then
    as_root=(sudo env)
    echo "Installing them with apt-get, which needs root: through sudo, which may ask for your password."
  else
    echo "$script: installing packages needs root, and this machine has no sudo. Run it as root," >&2
    echo "or have root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  if ! "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update -q ||
    ! "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    echo "$script: apt-get could not install ${missing[*]}; its errors are above." >&2
    exit 1
  fi
fi

if command -v cmake >/dev/null && ! cmake_is_recent; then
  echo "$script: the presets need CMake $minimum_cmake or later; $(command -v cmake) is" \
    "$(cmake --version | head -n1). Debian 12 and later have it; on Debian 11 it is in" \
    "bullseye-backports (apt-get install -t bullseye-backports cmake)." >&2
  exit 1
fi
