#!/usr/bin/env bash
# install_package.sh OUT VERSION APP_ID: installs OUT's package with apt-get, checks the
# installed files and programs and removes it again. Skipped (77) without root or when an
# orvask package is installed already.
set -euo pipefail
out=$1
version=$2
id=$3
deb="$out/orvask_${version}_$(dpkg --print-architecture).deb"
[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
if dpkg-query -W -f='${Status}' orvask 2>/dev/null | grep -q "install ok installed"; then
  echo "an orvask package is installed already: left alone"
  exit 77
fi
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
trap 'apt-get remove -y -qq orvask >/dev/null' EXIT

failed=0
for f in /usr/bin/orvask /usr/bin/orvask-cli /usr/bin/orvask-explorer \
  "/usr/share/applications/$id.desktop" "/usr/share/applications/$id.explorer.desktop" \
  "/usr/share/metainfo/$id.metainfo.xml" /usr/share/man/man1/orvask.1.gz \
  /usr/share/man/man1/orvask-cli.1.gz /usr/share/man/man1/orvask-explorer.1.gz \
  /usr/share/bash-completion/completions/orvask-cli \
  /usr/share/icons/hicolor/48x48/apps/orvask.png; do
  [ -f "$f" ] || { echo "not installed: $f"; failed=1; }
done
[ "$(/usr/bin/orvask-cli --version)" = "orvask-cli $version" ] || failed=1
/usr/bin/orvask-cli summary --days 1 | grep -qx "steps=5400" || { echo "summary failed"; failed=1; }
# Drawn in the installed drawing program.
/usr/bin/orvask-cli summary --days 1 --draw | grep -qx "steps=5400" || {
  echo "summary --draw failed"
  failed=1
}
man -w orvask-cli >/dev/null || { echo "man does not find orvask-cli"; failed=1; }
exit $failed
