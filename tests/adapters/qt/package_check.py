#!/usr/bin/env python3
"""Makes the .deb of a build tree with CPack, in a scratch folder, and checks it as
Debian would: lintian must find no error and no warning (its infos are printed, not
judged), and the release the package names in its control file, its changelog and
its metainfo must be one release on one day: the package and the changelog name one
version, the metainfo that version or, for a build of a commit that is not the
release's tag, the release it is built on (1.0.0 of 1.0.0+g1a2b3c4).

Usage: package_check.py CPACK_COMMAND BUILD_DIR
"""
import email.utils
import glob
import gzip
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from harness import report

APP_ID = "io.github.duanzu.DuanZu"
# What the package must carry besides what `cmake --install` checks (install_check.py):
# the documents Debian asks of every package, the metainfo, the manual pages and the
# command-line program.
EXPECTED = [
    "usr/bin/duanzu",
    "usr/bin/duanzu-cli",
    "usr/lib/duanzu/modules/duanzu-windows.so",
    "usr/share/doc/duanzu/copyright",
    "usr/share/doc/duanzu/changelog.gz",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    "usr/share/man/man1/duanzu.1.gz",
    "usr/share/man/man1/duanzu-cli.1.gz",
]


def main():
    cpack, build_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        made = subprocess.run([cpack, "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", scratch],
                              cwd=build_dir, capture_output=True, text=True)
        packages = glob.glob(os.path.join(scratch, "*.deb"))
        if made.returncode != 0 or len(packages) != 1:
            print(made.stdout, made.stderr)
            print("FAIL cpack made no single .deb")
            return 1
        package = packages[0]

        # lintian prints every tag it finds, infos and pedantic hints too; it fails
        # only on errors and warnings.
        lintian = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", "--pedantic", package],
                                 capture_output=True, text=True)
        print(f"lintian {os.path.basename(package)}:")
        print(lintian.stdout.rstrip() or "(no tags)")
        if lintian.returncode != 0:
            print(lintian.stderr.rstrip())
            failures.append(f"lintian found errors or warnings (exit {lintian.returncode})")

        tree = os.path.join(scratch, "tree")
        subprocess.run(["dpkg-deb", "--extract", package, tree], check=True)
        for path in EXPECTED:
            if not os.path.isfile(os.path.join(tree, path)):
                failures.append(f"the package has no {path}")

        version = subprocess.run(["dpkg-deb", "--field", package, "Version"], check=True, capture_output=True,
                                 text=True).stdout.strip()
        changelog_path = os.path.join(tree, "usr/share/doc/duanzu/changelog.gz")
        metainfo_path = os.path.join(tree, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        if os.path.isfile(changelog_path) and os.path.isfile(metainfo_path):
            with gzip.open(changelog_path, "rt", encoding="utf-8") as changelog:
                entries = changelog.read()
            # The newest entry: its heading, and the date on its trailer line.
            heading = re.match(r"duanzu \(([^)]+)\)", entries)
            trailer = re.search(r"^ -- .+?>  (.+)$", entries, re.MULTILINE)
            release = ElementTree.parse(metainfo_path).getroot().find("releases/release")
            changelog_version = heading.group(1) if heading else None
            changelog_day = email.utils.parsedate_to_datetime(trailer.group(1)).date().isoformat() if trailer else None
            release_version = release.get("version") if release is not None else None
            release_day = release.get("date") if release is not None else None
            on_release = release_version is not None and version.startswith(release_version + "+g")
            if not version or version != changelog_version or (release_version != version and not on_release):
                failures.append(f"the release differs: package {version!r}, changelog {changelog_version!r}, "
                                f"metainfo {release_version!r}")
            if changelog_day is None or changelog_day != release_day:
                failures.append(f"the release day differs: changelog {changelog_day!r}, metainfo {release_day!r}")

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
