#!/usr/bin/env bash
# check_package.sh BUILD OUT VERSION APP_ID [MODULE]: builds the Debian package of BUILD into OUT
# and checks its files, its metadata and its installed desktop files and manual pages; MODULE,
# the Python module's file name, when it is built.
set -euo pipefail
build=$1
out=$2
version=$3
id=$4
module=${5:-}
python_dir=./usr/lib/python3/dist-packages
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb="$out/orvask_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$out"; exit 1; }

failed=0
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected=(
  ./usr/bin/orvask
  ./usr/bin/orvask-cli
  ./usr/bin/orvask-explorer
  ./usr/libexec/orvask/orvask-cli-draw
  "./usr/share/applications/$id.desktop"
  "./usr/share/applications/$id.explorer.desktop"
  "./usr/share/metainfo/$id.metainfo.xml"
  ./usr/share/man/man1/orvask.1.gz
  ./usr/share/man/man1/orvask-cli.1.gz
  ./usr/share/man/man1/orvask-explorer.1.gz
  ./usr/share/bash-completion/completions/orvask-cli
  ./usr/share/bash-completion/completions/orvask
  ./usr/share/bash-completion/completions/orvask-explorer
  ./usr/share/doc/orvask/copyright
  ./usr/share/doc/orvask/changelog.gz
  ./usr/share/doc/orvask/examples/sweep-slurm.sh
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/orvask.png")
done
[ -z "$module" ] || expected+=("$python_dir/$module")
for f in "${expected[@]}"; do
  grep -qx -- "$f" <<<"$contents" || { echo "missing in the package: $f"; failed=1; }
done
# Nothing of the build tree or the tests (headers, libraries, test programs) goes in.
unexpected=$(grep -vxF "$python_dir/$module" <<<"$contents" |
  grep -vE '/$|^\./usr/libexec/orvask/orvask-cli-draw$|^\./usr/(bin|share/(applications|metainfo|man/man1|bash-completion/completions|icons/hicolor/[0-9]+x[0-9]+/apps|doc/orvask|doc/orvask/examples))/[^/]+$' || true)
[ -z "$unexpected" ] || { echo "unexpected in the package:"; echo "$unexpected"; failed=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvask ] || { echo "Package: $(field Package)"; failed=1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version)"; failed=1; }
[ "$(field Maintainer)" = "Orvask developers <orvask@example.org>" ] || {
  echo "Maintainer: $(field Maintainer)"
  failed=1
}
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for dep in libqt6gui6 libqt6widgets6 libqt6core6 libjpeg62-turbo libx264-164 libc6 libstdc++6 \
  fonts-dejavu-core fonts-dejavu-extra ${module:+python3 python3-numpy}; do
  grep -qxF -- "$dep" <<<"$names" || { echo "not in Depends: $dep ($depends)"; failed=1; }
done

# The installed copies validate and show, and the picture sizes are what their folders say.
tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
for entry in "$id" "$id.explorer"; do
  desktop-file-validate "$tree/usr/share/applications/$entry.desktop" || failed=1
done
appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" >/dev/null || {
  appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml"
  failed=1
}
# The newest changelog entry and the metainfo's newest release are this version; the copyright
# file is machine-readable, its licence GPL-3+ as the metainfo's project licence says.
doc="$tree/usr/share/doc/orvask"
newest=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$newest" = "$version" ] || { echo "changelog.gz: newest entry $newest"; failed=1; }
metainfo="$tree/usr/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\"" "$metainfo" || { echo "no release $version"; failed=1; }
grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "$metainfo" || failed=1
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  { echo "copyright: not machine-readable"; failed=1; }
grep -qx 'License: GPL-3+' "$doc/copyright" || { echo "copyright: not GPL-3+"; failed=1; }
[ -x "$doc/examples/sweep-slurm.sh" ] || { echo "sweep-slurm.sh not executable"; failed=1; }
for page in orvask orvask-cli orvask-explorer; do
  warnings=$(man --warnings -l "$tree/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page.1.gz: $warnings"; failed=1; }
done
for size in 16 22 24 32 48 64 128 256; do
  png="$tree/usr/share/icons/hicolor/${size}x${size}/apps/orvask.png"
  # PNG header: width and height as 32-bit big-endian numbers at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || { echo "$png is $dims"; failed=1; }
done
[ "$("$tree/usr/bin/orvask-cli" --version)" = "orvask-cli $version" ] || failed=1
# A command that draws: the installed orvask-cli finds its drawing program in libexec.
QT_QPA_PLATFORM=offscreen "$tree/usr/bin/orvask-cli" summary --days 0.1 --draw | grep -q '^steps=' || {
  echo "orvask-cli summary --draw does not run from the package"
  failed=1
}
QT_QPA_PLATFORM=offscreen "$tree/usr/bin/orvask-explorer" --help | grep -q '^usage: orvask-explorer' || {
  echo "orvask-explorer --help does not show its usage"
  failed=1
}
# The module imports from the package's folder with Debian's python3 and runs a flight.
if [ -n "$module" ]; then
  PYTHONPATH="$tree/${python_dir#./}" /usr/bin/python3 -c \
    'import orvask; assert orvask.fly(days=0.1).summary["steps"] == 540' || {
    echo "the Python module does not run from the package"
    failed=1
  }
fi
exit $failed
