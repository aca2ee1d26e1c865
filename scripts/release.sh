#!/usr/bin/env bash
# Builds, from the commit checked out, everything a player downloads, into dist/:
# DuanZu.exe, duanzu-cli.exe, the Linux package duanzu_VERSION_amd64.deb, the page as
# duanzu-page-VERSION.zip and SHA256SUMS. The same commit gives the same bytes in any
# folder, at any time, in any time zone and locale, for any user and umask.
#   release.sh [PART...]          PART: exe, page, deb (all three when none is named)
#   release.sh --check [PART...]  builds them twice, from two clean clones that differ
#                                 in all of those, and names every file that differs
# Build folders: build/release (its content is replaced); the check's in build/repro.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(exe page deb)
for part in "${parts[@]}"; do
  case "$part" in
    exe | page | deb) ;;
    *) echo "usage: $0 [--check] [exe|page|deb]..." >&2; exit 2 ;;
  esac
done
wants() { [[ " ${parts[*]} " == *" $1 "* ]]; }

scripts/deps.sh release

# Two runs of this script, in two clean clones of this tree (and with what it
# changes but has not committed), one as the caller runs it and one in another
# folder, a year and a month later (faketime), in another time zone and locale, with
# umask 077 and, for root, as the user nobody; then the two dist/ folders compared.
if [ "$check" = true ]; then
  if ! git rev-parse --verify --quiet HEAD >/dev/null; then
    echo "The check clones this tree: it needs a git checkout" >&2
    exit 1
  fi
  scratch="$PWD/build/repro"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  # The second clone on a tmpfs where there is room: it lists a folder's files in
  # another order than a disk's file system does.
  second_root=/tmp
  if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ "$(df --output=avail -k /dev/shm | tail -1)" -gt 4000000 ]; then
    second_root=/dev/shm
  fi
  second_parent="$(mktemp -d "$second_root/duanzu-release-check.XXXXXX")"
  first="$scratch/first"
  second="$second_parent/a/longer/path/to/the/second/clone"
  changes="$scratch/changes.patch"
  git diff HEAD --binary >"$changes"
  for clone in "$first" "$second"; do
    git clone --quiet --no-hardlinks . "$clone"
    git -C "$clone" checkout --quiet --detach "$(git rev-parse HEAD)"
    if [ -s "$changes" ]; then
      git -C "$clone" apply --binary "$changes"
    fi
  done
  [ -s "$changes" ] && echo "The check builds HEAD with the changes to tracked files not yet committed."

  second_as=()
  if [ "$(id -u)" -eq 0 ]; then
    # Cloned with --no-hardlinks, so handing the clone over changes nothing of this tree.
    chown -R nobody:nogroup "$second_parent"
    second_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    other_user="the user nobody"
  else
    echo "Not root: both builds run as $(id -un); the check cannot vary the user."
    other_user="the same user"
  fi
  home="$second_parent/home"
  mkdir -p "$home"
  [ ${#second_as[@]} -eq 0 ] || chown nobody:nogroup "$home"

  log_first="$scratch/first.log"
  log_second="$scratch/second.log"
  start=$SECONDS
  echo "First release build in $first (log: $log_first)"
  if ! (umask 022 && TZ=BIT+12 LC_ALL=C.UTF-8 "$first/scripts/release.sh" "${parts[@]}") >"$log_first" 2>&1; then
    tail -n 40 "$log_first"
    echo "The first release build failed (log: $log_first)" >&2
    exit 1
  fi
  first_time=$((SECONDS - start))
  start=$SECONDS
  echo "Second release build in $second: 397 days and 7 hours later, time zone UTC+14, locale C, umask 077," \
    "as $other_user (log: $log_second)"
  if ! (umask 077 && "${second_as[@]}" env HOME="$home" TZ=KIR-14 LC_ALL=C LANG=C \
    faketime -f +9535h "$second/scripts/release.sh" "${parts[@]}") >"$log_second" 2>&1; then
    tail -n 40 "$log_second"
    echo "The second release build failed (log: $log_second)" >&2
    exit 1
  fi
  second_time=$((SECONDS - start))
  echo "Built in ${first_time} s and ${second_time} s."

  differ=()
  mapfile -t names < <( (ls "$first/dist" && ls "$second/dist") | LC_ALL=C sort -u)
  for name in "${names[@]}"; do
    if [ ! -f "$first/dist/$name" ] || [ ! -f "$second/dist/$name" ]; then
      echo "DIFFERS: $name is made by one build only"
      differ+=("$name")
    elif ! cmp -s "$first/dist/$name" "$second/dist/$name"; then
      echo "DIFFERS: $name"
      differ+=("$name")
      if command -v diffoscope >/dev/null; then
        diffoscope --no-progress --text - "$first/dist/$name" "$second/dist/$name" | head -n 200 || true
      else
        cmp "$first/dist/$name" "$second/dist/$name" || true
      fi
    else
      echo "same: $name"
    fi
  done
  if [ ${#differ[@]} -gt 0 ]; then
    echo "The two release builds differ in ${differ[*]}; both are kept: $first, $second" >&2
    exit 1
  fi
  rm -rf "$second_parent" "$first"
  echo "The two release builds are byte for byte the same."
  exit 0
fi

# Whatever the caller's settings: time stamps the commit's time, times in UTC,
# messages and sorting in C, files readable by all (cpack gives the .deb's folders
# and its members the modes the umask gives them).
umask 022
export TZ=UTC LC_ALL=C.UTF-8
if git rev-parse --verify --quiet HEAD >/dev/null; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct HEAD)"
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "warning: changes not committed: the downloads are not those of commit $(git rev-parse --short HEAD)" >&2
  fi
elif [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "Outside a git checkout SOURCE_DATE_EPOCH must name the release's time" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH

build=build/release
dist=dist
rm -rf "$build" "$dist"
mkdir -p "$build" "$dist"
# Every tree builds without tests and writes no path of this machine (DUANZU_REPRODUCIBLE).
settings=(-G Ninja -DBUILD_TESTING=OFF -DDUANZU_REPRODUCIBLE=ON)

# Debian's MinGW-w64 linker stamps the PE header with SOURCE_DATE_EPOCH and
# computes its checksum over the file.
if wants exe; then
  cmake -S . -B "$build/windows" --toolchain cmake/toolchain-mingw.cmake -DCMAKE_BUILD_TYPE=Release "${settings[@]}"
  cmake --build "$build/windows" -j2 --target DuanZu duanzu-cli
  cp "$build/windows/app/DuanZu.exe" "$build/windows/app/duanzu-cli.exe" "$dist/"
  version="$(cat "$build/windows/version.txt")"
fi

# The folder a static server serves, in one folder duanzu-page-VERSION of the
# archive: names sorted, every file and folder of one mode and of the commit's time,
# no extra fields (owner, times in UTC) that zip would add.
if wants page; then
  emcmake cmake -S . -B "$build/web" -DCMAKE_BUILD_TYPE=MinSizeRel "${settings[@]}"
  cmake --build "$build/web" -j2 --target duanzu_site
  version="$(cat "$build/web/version.txt")"
  page="duanzu-page-$version"
  mkdir -p "$build/zip"
  cp -r "$build/web/site" "$build/zip/$page"
  find "$build/zip/$page" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  find "$build/zip/$page" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  archive="$PWD/$dist/$page.zip"
  (cd "$build/zip" && find "$page" | sort | zip -X -q -@ "$archive")
fi

# cpack's package, made again by dpkg-deb from its contents: cpack writes md5sums in
# the order the file system lists the files, and counts the sizes the file system
# gives folders into Installed-Size, so both are made here as Debian's own tools
# make them (dpkg-gencontrol: a file's size in KiB rounded up, 1 for anything else).
# dpkg-deb sorts the members, clamps their times to SOURCE_DATE_EPOCH, and
# compresses with one thread: xz's output depends on how many it uses.
if wants deb; then
  cmake -S . -B "$build/linux" -DCMAKE_BUILD_TYPE=Release -DDUANZU_QT=ON "${settings[@]}"
  cmake --build "$build/linux" -j2 --target duanzu duanzu-cli
  version="$(cat "$build/linux/version.txt")"
  cpack --config "$build/linux/CPackConfig.cmake" -B "$build/cpack" >/dev/null
  package="duanzu_${version}_amd64.deb"
  tree="$build/deb"
  dpkg-deb --raw-extract "$build/cpack/$package" "$tree"
  sort -k 2 -o "$tree/DEBIAN/md5sums" "$tree/DEBIAN/md5sums"
  installed_size="$(cd "$tree" && find . -path ./DEBIAN -prune -o -printf '%y %s\n' |
    awk '$1 == "f" || $1 == "l" { total += int(($2 + 1023) / 1024); next } { total += 1 } END { print total }')"
  sed -i "s/^Installed-Size: .*/Installed-Size: $installed_size/" "$tree/DEBIAN/control"
  dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$tree" "$dist/$package" >/dev/null
fi

(cd "$dist" && sha256sum -- $(ls) >SHA256SUMS)
echo "Release $version of commit $(git rev-parse --short HEAD 2>/dev/null || echo '(no git)') in $dist/:"
cat "$dist/SHA256SUMS"
