#!/usr/bin/env bash
# The Debian packages as a user meets them: builds them (the package preset, cpack), checks
# them with lintian (errors and warnings fail; the overrides say why a tag does not apply),
# installs them with apt-get, runs the installed sandbox's tour, the installed runner on an
# example scenario and a host built against the installed host kit, each from a folder
# outside the source tree, and purges them again, checking that no file is left behind.
# Needs root or sudo; prints each package's files and sizes and lintian's report, and keeps
# the installed tour's screenshots in build/package/installed-tour.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"
packages=(entglimmerix glimmerix-sandbox glimmerix-hostkit-dev)

bash tools/install-deps.sh
cmake --preset package
cmake --build --preset package
rm -rf build/package/debs
cpack --preset package
debs=()
for package in "${packages[@]}"; do
  debs+=("$(ls build/package/debs/"${package}"_*.deb)")
done
for deb in "${debs[@]}"; do
  echo "--- $(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
  echo "Depends: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -c "$deb" | awk '$6 !~ /\/$/ { printf "  %9d  %s\n", $3, substr($6, 2) }'
done
echo "--- lintian"
# The report shows every tag, informational and overridden ones included; the verdict
# counts errors and warnings that no override explains.
lintian --fail-on none --display-info --show-overrides "${debs[@]}" 2>&1 | grep -v '^running with root' || true
lintian_status=0
lintian --fail-on error,warning "${debs[@]}" >/dev/null 2>&1 || lintian_status=$?
[[ $lintian_status -eq 0 ]] || { echo "lintian: errors or warnings (exit $lintian_status)"; exit 1; }
echo "lintian: no errors, no warnings"

# Everything below /usr and /etc by path, before the install and after the purge. Caches
# that the desktop's triggers rewrite may appear; they belong to no package.
snapshot() {
  find /usr /etc -xdev -print 2>/dev/null \
    | grep -Ev '^/etc/ld\.so\.cache$|/mimeinfo\.cache$|/icon-theme\.cache$' | sort
}
apt() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@" >>"$scratch/apt.log" 2>&1 \
    || { tail -n 40 "$scratch/apt.log"; echo "apt-get $1 failed"; return 1; }
}
scratch=$(mktemp -d)
# A failed check still leaves the machine as it was.
trap 'apt purge "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
snapshot >"$scratch/before"
dpkg-query -W -f='${binary:Package}\n' | sed 's/:.*//' | sort >"$scratch/packages-before"
for deb in "${debs[@]}"; do
  cp "$deb" "$scratch/"
done
(cd "$scratch" && apt install ./*.deb)
dpkg-query -W -f='${binary:Package}\n' | sed 's/:.*//' | sort >"$scratch/packages-after"
pulled=$(comm -13 "$scratch/packages-before" "$scratch/packages-after" | grep -vxF -f <(printf '%s\n' "${packages[@]}") || true)
[[ -z "$pulled" ]] || echo "installed with them: $pulled"

# From outside the source tree, with a path that holds no source or build folder.
outside=$(mktemp -d)
system_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
(cd "$outside" && env PATH=$system_path QT_QPA_PLATFORM=offscreen glimmerix-sandbox --version \
  && env PATH=$system_path QT_QPA_PLATFORM=offscreen glimmerix-host --version)
env -u DISPLAY -u WAYLAND_DISPLAY PATH=$system_path SANDBOX_PROGRAM=/usr/bin/glimmerix-sandbox \
  GLIMMERIX_TOUR_DIR="$outside/tour" bash tools/sandbox.sh --tour
scenario=/usr/share/glimmerix-sandbox/scenarios/badges-and-card.jsonl
(cd "$outside" && env PATH=$system_path QT_QPA_PLATFORM=offscreen glimmerix-host --scenario "$scenario" >events.jsonl)
tail -n 1 "$outside/events.jsonl" | grep -q '"event":"done".*"ok":true' \
  || { tail -n 20 "$outside/events.jsonl"; echo "installed runner: $scenario did not pass"; exit 1; }
echo "installed runner: $(basename "$scenario") passed"
cp -r "$source/tests/packaging/consumer" "$outside/consumer"
(cd "$outside" && env PATH=$system_path cmake -S consumer -B consumer-build -G Ninja >/dev/null \
  && env PATH=$system_path cmake --build consumer-build >/dev/null \
  && QT_QPA_PLATFORM=offscreen ./consumer-build/hostkit-consumer)
# The installed tour's screenshots stay for a look, beside the packages.
rm -rf build/package/installed-tour
cp -r "$outside/tour" build/package/installed-tour
rm -rf "$outside"

owned=$(dpkg -L "${packages[@]}" | sort -u)
# shellcheck disable=SC2086 # one word per package
apt purge "${packages[@]}" $pulled
left=$(while read -r path; do [[ -e "$path" && ! -d "$path" ]] && echo "$path"; done <<<"$owned" || true)
[[ -z "$left" ]] || { echo "left behind:"; echo "$left"; exit 1; }
snapshot >"$scratch/after"
if ! diff "$scratch/before" "$scratch/after" >"$scratch/difference"; then
  cat "$scratch/difference"
  echo "packages: the purge left the system different"
  exit 1
fi
echo "packages: built, lintian clean, installed, tour and scenario passed, purged without a trace"
