#!/usr/bin/env bash
# Builds the Debian packages from the committed tree, installs them, runs the
# installed programs, removes them again and checks that nothing is left;
# lintian and the desktop validators judge the packages on the way.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVANE_BUILD_DIR:-$root/build}"
# Always the same folder, so that ccache knows the package build's objects.
work="$build/package"
"$root/scripts/install-deps.sh"

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
step() { printf '\n== %s\n' "$*"; }
fail() { printf 'package-test: %s\n' "$*" >&2; exit 1; }

step "Building the packages from $(git -C "$root" rev-parse --short HEAD)"
rm -rf "$work"
mkdir -p "$work/quorvane"
git -C "$root" archive HEAD | tar -x -C "$work/quorvane"
(cd "$work/quorvane" && CCACHE_BASEDIR="$work" DEB_BUILD_OPTIONS="parallel=$(nproc)" \
  dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1) || { tail -50 "$work/build.log"; fail "dpkg-buildpackage failed"; }
ls -l "$work"/*.deb

step "lintian"
lintian --fail-on error,warning --info "$work"/quorvane_*.changes

step "Installing"
$SUDO apt-get install -y -qq "$work"/quorvane_*.deb "$work"/quorvane-ocr_*.deb >/dev/null
owned="$work/owned.txt"
dpkg -L quorvane quorvane-ocr | sort -u >"$owned"

step "Validators on the packaged files"
staged="$work/quorvane/debian/quorvane/usr/share"
appstreamcli validate --no-net "$staged/metainfo/de.kestrow.quorvane.metainfo.xml"
desktop-file-validate "$staged/applications/quorvane.desktop"
for page in "$staged"/man/man1/*.1.gz; do
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  [[ -z "$warnings" ]] || fail "manual page $page: $warnings"
done

step "Running the installed programs"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export QUORVANE_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$QUORVANE_HOME" "$XDG_RUNTIME_DIR" "$home/pages" "$home/out"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$home"
/usr/bin/quorvane-cli --version
/usr/bin/quorvane --version
/usr/bin/quorvane-cli profiles --import "$root/docs/profiles-example.json"
cat >"$home/station.json" <<JSON
{"format": "quorvane-profiles", "version": 1, "profiles": [
  {"VantelTitel": "Paketprobe", "Folder": "$home/out", "AutoFileNameVar": "Probe"}]}
JSON
/usr/bin/quorvane-cli profiles --import "$home/station.json" --merge
/usr/bin/quorvane-cli profiles
[[ "$(/usr/bin/quorvane-cli profiles --titles | grep -c .)" -ge 2 ]] || fail "profiles --titles lists too few titles"
# Two black-and-white pages as PBM files: a frame and a bar.
for n in 1 2; do
  { printf 'P1\n64 64\n'; for ((y = 0; y < 64; y++)); do
      for ((x = 0; x < 64; x++)); do
        if ((y < 2 || y > 61 || x < 2 || x > 61 || (y > 20 && y < 20 + 10 * n))); then printf '1 '; else printf '0 '; fi
      done; printf '\n'; done; } >"$home/pages/page$n.pbm"
done
/usr/bin/quorvane-cli scan --profile Paketprobe --source "folder:$home/pages" --name Paketprobe
qpdf --check "$home/out/Paketprobe.pdf" >/dev/null
[[ "$(pdfinfo "$home/out/Paketprobe.pdf" | awk '/^Pages:/ {print $2}')" == 2 ]] || fail "the scanned PDF lacks pages"
/usr/bin/quorvane-cli recover --list
# Bash completion offers the profile titles.
titles="$(bash -c 'source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/quorvane-cli
  COMP_WORDS=(quorvane-cli scan --profile Paket); COMP_CWORD=3; COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
  _quorvane_cli quorvane-cli Paket --profile; printf "%s\n" "${COMPREPLY[@]}"')"
[[ "$titles" == "Paketprobe" ]] || fail "completion offered \"$titles\" for --profile Paket"
# The window from /usr/bin starts and closes on SIGTERM like at a logout.
xvfb-run -a sh -c 'echo $$ >"$0"; exec /usr/bin/quorvane' "$home/window.pid" &
runner=$!
sleep 5
window="$(cat "$home/window.pid")"
kill -0 "$window" 2>/dev/null || fail "the window did not start or ended early"
[[ "$(readlink "/proc/$window/exe")" == /usr/bin/quorvane ]] || fail "not the installed window"
kill -TERM "$window"
wait "$runner" || fail "the window did not close cleanly"

step "Without quorvane-ocr, text recognition names the package"
$SUDO apt-get remove -y -qq quorvane-ocr >/dev/null
status=0
/usr/bin/quorvane-cli save --ocr deu -o "$home/out/ohne-ocr.pdf" "$home/pages/page1.pbm" 2>"$home/ocr.err" || status=$?
cat "$home/ocr.err"
[[ $status -eq 5 ]] && grep -q 'das Paket "quorvane-ocr"' "$home/ocr.err" || fail "no word of quorvane-ocr (status $status)"

step "Removing"
$SUDO apt-get purge -y -qq quorvane >/dev/null
left=0
while IFS= read -r path; do
  [[ "$path" == /. || -d "$path" && ! -L "$path" ]] && continue
  if [[ -e "$path" || -L "$path" ]]; then echo "left behind: $path" >&2; left=1; fi
done <"$owned"
for folder in /usr/share/quorvane /usr/libexec/quorvane "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/quorvane" \
  /usr/share/doc/quorvane /usr/share/doc/quorvane-ocr; do
  if [[ -e "$folder" ]]; then echo "left behind: $folder" >&2; left=1; fi
done
((left == 0)) || fail "the packages left files behind"
echo "package-test: all done"
