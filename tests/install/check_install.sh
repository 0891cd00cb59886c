#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a staging folder (DESTDIR) and checks what a Linux
# desktop reads there: the menu entry, the AppStream metainfo, the MIME type
# of course index files, the icons and the manual pages.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log"; fail "cmake --install"; }
root="$stage/usr"
id=org.zodidavudozi.Zodidavudozi

for f in bin/zodidavudozi bin/zodidavudozi-build \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/mime/packages/zodidavudozi-course.xml \
         share/icons/hicolor/scalable/apps/zodidavudozi.svg \
         share/icons/hicolor/16x16/apps/zodidavudozi.png share/icons/hicolor/48x48/apps/zodidavudozi.png \
         share/icons/hicolor/256x256/apps/zodidavudozi.png \
         share/man/man1/zodidavudozi.1.gz share/man/man1/zodidavudozi-build.1.gz \
         share/doc/zodidavudozi/copyright share/doc/zodidavudozi/changelog.gz \
         share/doc/zodidavudozi/course-description.md share/lintian/overrides/zodidavudozi \
         share/zodidavudozi/demo-course/Index.DCD; do
  [ -s "$root/$f" ] || fail "not installed: $f"
done
[ -x "$root/bin/zodidavudozi" ] && [ -x "$root/bin/zodidavudozi-build" ] || fail "programs not executable"
# Nothing but the programs, the desktop files, the documentation and the demo course.
extra=$(cd "$root" && find . -type f | grep -v -E '^\./(bin/zodidavudozi(-build)?|share/(applications|metainfo|mime/packages|icons/hicolor|man/man1|doc/zodidavudozi|lintian/overrides|zodidavudozi/demo-course)/.*)$' || true)
[ -z "$extra" ] || fail "unexpected files installed: $extra"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry"
grep -q '^Categories=.*Education;' "$root/share/applications/$id.desktop" || fail "not in Education"
grep -q '^MimeType=application/x-zodidavudozi-course;' "$root/share/applications/$id.desktop" || fail "no MIME type"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" || fail "metainfo"

# The MIME database built from the staged package knows course index files
# by name and by header.
if command -v update-mime-database >/dev/null; then
  update-mime-database "$root/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
  grep -q -i 'application/x-zodidavudozi-course:index.dcd' "$root/share/mime/globs2" || fail "no name rule"
  grep -q -a 'application/x-zodidavudozi-course' "$root/share/mime/magic" || fail "no header rule"
fi
# The index the course builder writes matches the header rule.
magic=$(head -c 35 "$root/share/zodidavudozi/demo-course/Index.DCD" | od -An -c | tr -s ' ')
echo "$magic" | grep -q 'P K 003 004' || fail "index header: $magic"
[ "$(head -c 35 "$root/share/zodidavudozi/demo-course/Index.DCD" | tail -c 5)" = "Index" ] || fail "index entry name"

for page in zodidavudozi zodidavudozi-build; do
  zcat "$root/share/man/man1/$page.1.gz" | head -1 | grep -q '^\.TH ' || fail "$page.1 is no manual page"
  zcat "$root/share/man/man1/$page.1.gz" | grep -q '@' && fail "$page.1 has unfilled fields"
done
first=$(zcat "$root/share/doc/zodidavudozi/changelog.gz" | sed -n 1p)
[[ $first == "zodidavudozi ("* ]] || fail "changelog: $first"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/share/doc/zodidavudozi/copyright" || fail "copyright file"
"$root/bin/zodidavudozi" --version | grep -q '^zodidavudozi [0-9]' || fail "installed program"
"$root/bin/zodidavudozi" --version | grep -q 'GPLv3+' || fail "no licence in --version"
echo "install staging: ok"
