#!/usr/bin/env bash
# What `cmake --install` and `cpack -G DEB` make of the build, checked by ctest:
#   install_test.sh STEP BUILD WORK
# setup installs into WORK/prefix; files, validate TOOL, user-folder and package check it.
# Exit 77 (a skip) when a tool a check needs is not on this machine.
set -euo pipefail
step=$1 build=$2 work=$3
prefix=$work/prefix
share=$prefix/share/morv
app=org.morv.Morv
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { [ -e "$1" ] || fail "missing $1"; }
has_shell() { [ -x "$build/morv/morv" ]; }

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $3 * 256 + $4, $7 * 256 + $8 }'; }

# The entry of a manual page that begins at the line matching $2 (up to the next .TP, .PP or .SH),
# without its font escapes.
man_entry() {
    zcat "$1" | sed 's/\\-/-/g; s/\\f[BIRP]//g; s/"//g' \
        | awk -v start="$2" 'on && /^\.(TP|PP|SH)/ { on = 0; done = 1 } !done && $0 ~ start { on = 1 } on'
}

# Every path below the prefix with its size, time and mode: any write into the installation shows.
manifest() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }

case $step in
setup)
    rm -rf "$work"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;

files)
    need "$prefix/bin/morv-cli"
    for f in SNP_500.txt price_i.txt README.txt Profiles/Demo/profile.ini Profiles/Demo/TableDayRisk.txt; do
        need "$share/$f"
    done
    for age in $(seq 15 84); do need "$share/Prob_Death/$age).txt"; done
    for g in $(seq 1 23); do
        compgen -G "$share/Prices/$g) *" >/dev/null || fail "no price folder of group $g"
        need "$(compgen -G "$share/Prices/$g) *")/price_i.txt"
    done
    # The build's own profiles and files stay in the build.
    [ "$(ls -A "$share/Profiles")" = Demo ] || fail "Profiles holds more than Demo: $(ls -A "$share/Profiles")"
    for f in startup.ini .data-stamp morv morv-cli; do [ ! -e "$share/$f" ] || fail "$f installed into share/morv"; done
    for page in "$(dirname "$0")"/../../docs/credits/*.html; do need "$share/docs/credits/$(basename "$page")"; done
    for page in morv-cli $(has_shell && echo morv); do
        gzip -t "$prefix/share/man/man1/$page.1.gz"
        zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "$page.1 is not a manual page"
        zcat "$prefix/share/man/man1/$page.1.gz" | grep -q 'XDG_DATA_HOME' || fail "$page.1 does not say where the files are"
    done
    need "$prefix/share/doc/morv/copyright"
    need "$prefix/share/doc/morv/README.md"
    # Each bundled source table has a copyright stanza of its own, with its license.
    for table in "$(dirname "$0")"/../../data/sources/*.csv; do
        stanza=$(awk -v f="Files: data/sources/$(basename "$table")" '$0 == f { on = 1 } on && /^$/ { on = 0 } on' \
            "$prefix/share/doc/morv/copyright")
        grep -q '^License: ' <<<"$stanza" || fail "no copyright stanza with a license for $(basename "$table")"
    done
    # The manual page knows every subcommand with each of its options, and every common option.
    cli_page=$prefix/share/man/man1/morv-cli.1.gz
    subs=$("$prefix/bin/morv-cli" --help | sed -n '/^subcommands:/,/^common options/{/^  [a-z]/{s/^  \([a-z-]*\).*/\1/;p}}')
    [ -n "$subs" ] || fail "morv-cli --help lists no subcommand"
    for sub in $subs; do
        entry=$(man_entry "$cli_page" "^\\.BI $sub ")
        [ -n "$entry" ] || fail "morv-cli.1 has no entry for $sub"
        for opt in $("$prefix/bin/morv-cli" "$sub" --help | sed -n '2,/^common options/{s/^  \(--[a-z-]*\).*/\1/p}'); do
            grep -q -- "$opt" <<<"$entry" || fail "morv-cli.1 does not give $opt of $sub"
        done
    done
    common=$(zcat "$cli_page" | sed 's/\\-/-/g; s/\\f[BIRP]//g' | sed -n '/^\.SH COMMON OPTIONS/,/^\.SH [^C]/p')
    for opt in $("$prefix/bin/morv-cli" --help | sed -n '/^common options/,${s/^  \(-h, \)\{0,1\}\(--[a-z-]*\).*/\2/p}'); do
        grep -q "^\.B.* $opt\( \|\$\)" <<<"$common" || fail "morv-cli.1 does not give the common option $opt"
    done
    grep -q 'yyyy-mm-dd' <<<"$(man_entry "$cli_page" '^\.BI --today')" || fail "morv-cli.1 does not give yyyy-mm-dd of --today"
    "$prefix/bin/morv-cli" --version | grep -qx 'morv-cli [0-9][0-9.]*' || fail "morv-cli --version"
    # The completion reads the subcommands from the installed program.
    words=$(PATH=$prefix/bin:$PATH bash -c 'source "$1"; COMP_WORDS=(morv-cli new); COMP_CWORD=1; _morv_cli; echo "${COMPREPLY[*]}"' \
        _ "$prefix/share/bash-completion/completions/morv-cli")
    [ "$words" = new-user ] || fail "completion of 'morv-cli new' gave '$words'"
    # Profile names, one a word even with blanks, from the folder --home names, else the user's.
    complete_words() {
        PATH=$prefix/bin:$PATH HOME=$work/completion/user bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
            _morv_cli; printf "%s|" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/morv-cli" "$@"
    }
    rm -rf "$work/completion"
    mkdir -p "$work/completion/home/Profiles/Ann Lee" "$work/completion/home/Profiles/Demo" \
             "$work/completion/user/.local/share/morv/Profiles/Bob"
    for row in "morv-cli --home $work/completion/home advise --profile |Ann Lee|Demo|" \
               "morv-cli advise --home $work/completion/home --profile A|Ann Lee|" \
               "morv-cli --home = $work/completion/home ev --profile D|Demo|" \
               "morv-cli ev --profile |Bob|"; do
        IFS=' ' read -r -a words <<<"${row%%|*}"
        [[ ${row%%|*} == *' ' ]] && words+=("")
        got=$(complete_words "${words[@]}")
        sorted=$(tr '|' '\n' <<<"${got%|}" | sort | tr '\n' '|')
        [ "$sorted" = "${row#*|}" ] || fail "completion of '${row%%|*}' gave '$got'"
    done
    if has_shell; then
        need "$prefix/bin/morv"
        need "$prefix/share/applications/$app.desktop"
        need "$prefix/share/metainfo/$app.metainfo.xml"
        for tag in '<url type="homepage">https://' '<screenshot type="default">' '<image type="source"'; do
            grep -qF "$tag" "$prefix/share/metainfo/$app.metainfo.xml" || fail "the metainfo has no $tag"
        done
        need "$prefix/share/icons/hicolor/scalable/apps/$app.svg"
        for s in 16 32 48 64 128 256; do
            icon=$prefix/share/icons/hicolor/${s}x$s/apps/$app.png
            need "$icon"
            [ "$(png_size "$icon")" = "${s}x$s" ] || fail "$icon is $(png_size "$icon")"
        done
        env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/morv" --version | grep -qx 'morv [0-9][0-9.]*' \
            || fail "morv --version without a display"
    fi
    ;;

validate)
    tool=$4
    command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
    has_shell || { echo "no desktop application built: skipped"; exit 77; }
    case $tool in
        desktop-file-validate) desktop-file-validate "$prefix/share/applications/$app.desktop" ;;
        appstreamcli) appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" ;;
    esac
    ;;

user-folder)
    # A fresh user of the installed program: its files go to the data home, the installation is
    # only read.
    before=$(manifest)
    rm -rf "$work/user" && mkdir -p "$work/user/home" "$work/user/cwd"
    home=$work/user/home
    cd "$work/user/cwd"
    run() { env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/morv-cli" --seed 7 --threads 2 "$@"; }
    run new-user --name Alice --born 01.01.1951 --stocks 600000 --gold 100000 --expenses 2000 --sims 1000 >/dev/null
    user=$home/.local/share/morv
    need "$user/Profiles/Alice/profile.ini"
    need "$user/Profiles/Alice/TableDayRisk.txt"
    cmp "$user/SNP_500.txt" "$share/SNP_500.txt" || fail "SNP_500.txt not seeded from the installation"
    diff -r "$user/Profiles/Demo" "$share/Profiles/Demo" >/dev/null || fail "Demo not seeded from the installation"
    run advise --profile Alice | grep -q "Today's UPRO percent" || fail "advise on the new profile"
    # Dates of birth and wealth: the folder is its owner's alone.
    [ "$(stat -c %a "$user")" = 700 ] || fail "the user's folder is mode $(stat -c %a "$user"), not 700"
    # The old bundled history's warning sends the user to the installed README.
    grep -q "Bringing the history up to date\" in $prefix/share/doc/morv/README.md" <<<"$(run advise --profile Alice 2>&1 >/dev/null)" \
        || fail "the warning of an old history does not name the installed README"
    # build-data never writes the installation's data: it needs --home.
    if out=$(run build-data --sources "$(dirname "$0")/../../data/sources" 2>&1); then fail "build-data wrote into the installation"; fi
    grep -q 'build-data needs --home DIR' <<<"$out" || fail "build-data without --home: $out"
    [ "$(manifest)" = "$before" ] || fail "the installation was written: $(diff <(echo "$before") <(manifest) | head)"
    # XDG_DATA_HOME moves the user's folder.
    HOME=$home XDG_DATA_HOME=$work/user/xdg "$prefix/bin/morv-cli" advise --profile Demo --today 01.12.2026 >/dev/null
    need "$work/user/xdg/morv/Profiles/Demo/profile.ini"
    # A folder that cannot be made is named, and nothing runs.
    if out=$(HOME=$home XDG_DATA_HOME=/proc/self/none "$prefix/bin/morv-cli" advise --profile Demo 2>&1); then
        fail "a user folder under /proc was accepted"
    fi
    grep -q '/proc/self/none/morv' <<<"$out" || fail "the folder is not named: $out"
    # Without HOME (a service, env -i) the home folder is the password database's, never the
    # folder of the program: nobody's is /nonexistent, which cannot be made, and is named.
    # The test's folder may lie below one that only root can enter (a private temporary folder),
    # so the run as nobody takes a copy of the installation that anyone can read.
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        open_copy=$(mktemp -d /tmp/morv-install-test.XXXXXX)
        chmod 755 "$open_copy"
        cp -a "$prefix" "$open_copy/prefix"
        if out=$(cd / && env -i PATH=/usr/bin:/bin setpriv --reuid=65534 --regid=65534 --clear-groups \
                 "$open_copy/prefix/bin/morv-cli" advise --profile Demo 2>&1); then
            rm -rf "$open_copy"
            fail "a user without HOME ran"
        fi
        rm -rf "$open_copy"
        home_nobody=$(getent passwd 65534 | cut -d: -f6)
        grep -q "$home_nobody/.local/share/morv" <<<"$out" || fail "without HOME the password database's home is not named: $out"
    else
        echo "not root: the run without HOME is not checked"
    fi
    # The desktop application seeds the same folder before it asks for a profile.
    if has_shell; then
        gui=$work/user/gui
        mkdir -p "$gui"
        env -u XDG_DATA_HOME HOME="$gui" QT_QPA_PLATFORM=offscreen "$prefix/bin/morv" >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            [ -e "$gui/.local/share/morv/Profiles/Demo/profile.ini" ] && break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        need "$gui/.local/share/morv/Profiles/Demo/profile.ini"
        need "$gui/.local/share/morv/SNP_500.txt"
    fi
    [ "$(manifest)" = "$before" ] || fail "the installation was written: $(diff <(echo "$before") <(manifest) | head)"
    ;;

package)
    command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-dev not installed: skipped"; exit 77; }
    rm -rf "$work/pkg" "$work/pkg-again"
    # Two package builds at other moments, of files with other times, are the same bytes, and
    # every time in them is SOURCE_DATE_EPOCH's.
    epoch=1000000000
    (cd "$build" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB -B "$work/pkg" >/dev/null)
    deb=$(compgen -G "$work/pkg/morv_*.deb") || fail "no package made"
    sleep 1
    touch "$build/morv/README.md"
    (cd "$build" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB -B "$work/pkg-again" >/dev/null)
    cmp -s "$deb" "$work/pkg-again/$(basename "$deb")" || fail "two package builds of the same files differ"
    times=$( (TZ=UTC dpkg-deb -c "$deb" | awk '{ print $4 " " $5 }'; TZ=UTC ar tv "$deb" | awk '{ print $4 " " $5 " " $7 }') | sort -u)
    [ "$times" = "$(printf '%s\n' "2001-09-09 01:46" "Sep 9 2001")" ] || fail "times other than SOURCE_DATE_EPOCH's: $times"
    contents=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/morv-cli ./usr/share/morv/SNP_500.txt ./usr/share/morv/Profiles/Demo/profile.ini \
             ./usr/share/man/man1/morv-cli.1.gz ./usr/share/bash-completion/completions/morv-cli; do
        grep -q " $f\$" <<<"$contents" || fail "$f not in the package"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    grep -q 'libc6' <<<"$depends" || fail "dependencies not found from the shared libraries: $depends"
    if has_shell; then grep -q 'libqt6widgets6' <<<"$depends" || fail "Qt missing from Depends: $depends"; fi
    command -v lintian >/dev/null || { echo "lintian not installed: package not linted, skipped"; exit 77; }
    lint=0
    report=$(lintian -I --fail-on error "$deb" 2>&1) || lint=$?
    grep -v 'running with root privileges' <<<"$report" | grep -v '^I: ' || true
    [ $lint -eq 0 ] || fail "lintian reports errors"
    # Built with the distribution's hardening flags, where this build takes them.
    if [ "${4:-hardened=ON}" != hardened=ON ]; then
        echo "this build leaves the hardening flags out: not checked"
    elif grep 'hardening-' <<<"$report"; then
        fail "lintian finds programs built without hardening"
    fi
    ;;

*) fail "unknown step $step" ;;
esac
