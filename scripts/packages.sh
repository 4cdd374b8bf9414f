# shellcheck shell=bash
# What building, running and testing Velmora needs, found by looking for the pieces
# themselves (commands, headers and libraries), so that a machine that has them all needs
# no package manager. What is missing is installed with apt-get (through sudo when not
# root) where there is one; otherwise the scripts stop with one message that names the
# missing pieces and their packages on Debian/Ubuntu, Fedora and Arch. Sourced by the
# build-and-run, build-and-test, make-pictures, build-windows, test-windows, build-web and
# test-web scripts.

# Each piece: what it is, then its packages on Debian/Ubuntu, on Fedora and on Arch. The
# tables are read by name through packages_for.
# shellcheck disable=SC2034
declare -A piece_title=(
    [compiler]="a C++17 compiler"
    [make]="make"
    [cmake]="CMake 3.21 or later"
    [gl]="the OpenGL and GLX headers and libraries"
    [glu]="the GLU header and library"
    [freeglut]="the freeglut header and library"
    [x11]="the Xlib header and library"
    [png]="the libpng header and library"
    [imgui]="the Dear ImGui headers and library"
    [gl-driver]="an OpenGL driver (Mesa's, or a vendor's)"
    [gtest]="GoogleTest"
    [benchmark]="Google Benchmark"
    [x11-utils]="xdpyinfo"
    [xvfb]="Xvfb and xvfb-run"
    [xauth]="xauth"
    [xdotool]="xdotool"
    [clang-format]="clang-format"
    [mingw-w64]="the mingw-w64 cross compilers for 64-bit Windows"
    [wine]="wine"
    [netpbm]="Netpbm's pngtopam, pamcut, pnmenlarge, pnmtopng, pamscale, pamtogif, pbmtext, pnmpad and pnmcat"
    [gifsicle]="gifsicle"
    [emscripten]="Emscripten, the C++ compiler for web pages"
    [chromium]="Chromium"
    [node]="Node.js with npm"
)
declare -A piece_debian=(
    [compiler]="g++" [make]="make" [cmake]="cmake" [gl]="libgl-dev libopengl-dev"
    [glu]="libglu1-mesa-dev" [freeglut]="freeglut3-dev" [x11]="libx11-dev" [png]="libpng-dev"
    [imgui]="libimgui-dev" [gl-driver]="libgl1-mesa-dri libglx-mesa0" [gtest]="libgtest-dev"
    [benchmark]="libbenchmark-dev" [x11-utils]="x11-utils" [xvfb]="xvfb" [xauth]="xauth"
    [xdotool]="xdotool" [clang-format]="clang-format"
    [mingw-w64]="g++-mingw-w64-x86-64-posix" [wine]="wine wine64" [netpbm]="netpbm"
    [gifsicle]="gifsicle" [emscripten]="emscripten" [chromium]="chromium" [node]="nodejs npm"
)
declare -A piece_fedora=(
    [compiler]="gcc-c++" [make]="make" [cmake]="cmake" [gl]="mesa-libGL-devel"
    [glu]="mesa-libGLU-devel" [freeglut]="freeglut-devel" [x11]="libX11-devel"
    [png]="libpng-devel" [imgui]="imgui-devel" [gl-driver]="mesa-dri-drivers" [gtest]="gtest-devel"
    [benchmark]="google-benchmark-devel" [x11-utils]="xdpyinfo" [xvfb]="xorg-x11-server-Xvfb"
    [xauth]="xorg-x11-xauth" [xdotool]="xdotool" [clang-format]="clang-tools-extra"
    [mingw-w64]="mingw64-gcc-c++" [wine]="wine" [netpbm]="netpbm-progs" [gifsicle]="gifsicle"
    [emscripten]="emscripten" [chromium]="chromium" [node]="nodejs npm"
)
declare -A piece_arch=(
    [compiler]="gcc" [make]="make" [cmake]="cmake" [gl]="mesa libglvnd" [glu]="glu"
    [freeglut]="freeglut" [x11]="libx11" [png]="libpng" [imgui]="imgui" [gl-driver]="mesa"
    [gtest]="gtest"
    [benchmark]="benchmark" [x11-utils]="xorg-xdpyinfo" [xvfb]="xorg-server-xvfb"
    [xauth]="xorg-xauth" [xdotool]="xdotool" [clang-format]="clang"
    [mingw-w64]="mingw-w64-gcc" [wine]="wine" [netpbm]="netpbm" [gifsicle]="gifsicle"
    [emscripten]="emscripten" [chromium]="chromium" [node]="nodejs npm"
)

# The virtual display the scripts start where no X display is reachable. Without -noreset
# the server resets when its last client leaves and turns away a client connecting then. Wide
# enough for the explorer's window, the scene's 1024 pixels and the panel's column beside them,
# at GLUT's place 100 pixels in.
# shellcheck disable=SC2034
virtual_display="-screen 0 1600x1200x24 -nolisten tcp -noreset"

# Whether an X display is reachable (xdpyinfo, the x11-utils piece, answers on it).
display_reachable() {
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# What building the programs takes; read by the scripts that source this file.
# shellcheck disable=SC2034
build_pieces=(compiler make cmake gl glu freeglut x11 png imgui gl-driver)

required_pieces=()
declare -A required_why=()

# require "why they are needed" piece...: adds pieces to what ensure_required looks for.
require() {
    local why=$1
    shift
    local piece
    for piece in "$@"; do
        if [ -z "${required_why[$piece]:-}" ]; then
            required_pieces+=("$piece")
            required_why[$piece]=$why
        fi
    done
}

# The C++ compiler CMake would pick: $CXX, else c++, g++ or clang++.
cxx_command() {
    if [ -n "${CXX:-}" ]; then
        command -v "${CXX%% *}"
    else
        command -v c++ || command -v g++ || command -v clang++
    fi
}

# Whether the compiler finds header and links a program with the libraries in flags: the
# development files of a piece, wherever the distribution puts them.
compiles_with() {
    local header=$1
    shift
    local cxx scratch status=0
    cxx=$(cxx_command) || return 1
    printf '#include <%s>\n' "$header" | "$cxx" -x c++ -E - >/dev/null 2>&1 || return 1
    # Never an empty folder name, which would build /a.out; ensure_required says why.
    scratch=$(mktemp -d 2>/dev/null) || return 1
    printf 'int main() { return 0; }\n' |
        "$cxx" -x c++ - -o "$scratch/a.out" "$@" >/dev/null 2>&1 || status=1
    rm -rf "$scratch"
    return $status
}

# Whether any of the glob patterns names an existing file.
any_file() {
    local pattern file
    for pattern in "$@"; do
        for file in $pattern; do
            [ -e "$file" ] && return 0
        done
    done
    return 1
}

# 3.21 reads the presets that build-and-test builds the sanitizer run with.
cmake_is_recent_enough() {
    local version major minor
    version=$(cmake --version 2>/dev/null | head -n 1) || return 1
    version=${version##* }
    major=${version%%.*}
    minor=${version#*.}
    minor=${minor%%.*}
    [[ $major =~ ^[0-9]+$ && $minor =~ ^[0-9]+$ ]] || return 1
    [ "$major" -gt 3 ] || { [ "$major" -eq 3 ] && [ "$minor" -ge 21 ]; }
}

# The GL driver: a vendor's GLX library, or Mesa's together with its drivers (the DRI
# drivers, or the one library that newer Mesa builds them into).
has_gl_driver() {
    local dir
    for dir in /usr/lib/*/ /usr/lib64/ /usr/lib/; do
        any_file "${dir}libGLX_nvidia.so.0" && return 0
        any_file "${dir}libGLX_mesa.so.0" && any_file "${dir}dri/*_dri.so" "${dir}libgallium*.so" &&
            return 0
    done
    return 1
}

has_piece() {
    case $1 in
    compiler) cxx_command >/dev/null ;;
    make) command -v make >/dev/null ;;
    cmake) cmake_is_recent_enough ;;
    gl) compiles_with GL/glx.h -lOpenGL -lGLX -lGL ;;
    glu) compiles_with GL/glu.h -lGLU ;;
    freeglut) compiles_with GL/freeglut.h -lglut ;;
    x11) compiles_with X11/Xlib.h -lX11 ;;
    png) compiles_with png.h -lpng ;;
    imgui) compiles_with imgui/imgui.h -limgui ;;
    gl-driver) has_gl_driver ;;
    gtest) compiles_with gtest/gtest.h -lgtest -pthread ;;
    benchmark) compiles_with benchmark/benchmark.h -lbenchmark -pthread ;;
    x11-utils) command -v xdpyinfo >/dev/null ;;
    xvfb) command -v Xvfb >/dev/null && command -v xvfb-run >/dev/null ;;
    xauth) command -v xauth >/dev/null ;;
    xdotool) command -v xdotool >/dev/null ;;
    clang-format) command -v clang-format >/dev/null ;;
    mingw-w64) command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
        command -v x86_64-w64-mingw32-gcc-posix >/dev/null ;;
    wine) command -v wine >/dev/null && any_file /usr/lib/wine/wine64 /usr/bin/wine64 ;;
    emscripten) command -v emcc >/dev/null && command -v em++ >/dev/null &&
        command -v emcmake >/dev/null ;;
    chromium) command -v chromium >/dev/null ;;
    node) command -v node >/dev/null && command -v npm >/dev/null ;;
    netpbm) command -v pngtopam >/dev/null && command -v pamcut >/dev/null &&
        command -v pnmenlarge >/dev/null && command -v pnmtopng >/dev/null &&
        command -v pamscale >/dev/null && command -v pamtogif >/dev/null ;;
    gifsicle) command -v gifsicle >/dev/null ;;
    *) return 1 ;;
    esac
}

# The packages of the pieces on one distribution; $1 names the table (piece_debian, ...).
packages_for() {
    local -n table=$1
    shift
    local packages=() piece
    for piece in "$@"; do
        # shellcheck disable=SC2206
        packages+=(${table[$piece]})
    done
    echo "${packages[*]}"
}

# One line with the packages that provide the pieces, on each of the three distributions.
install_hint() {
    echo "  Debian/Ubuntu: sudo apt-get install $(packages_for piece_debian "$@")"
    echo "  Fedora:        sudo dnf install $(packages_for piece_fedora "$@")"
    echo "  Arch:          sudo pacman -S --needed $(packages_for piece_arch "$@")"
}

missing_pieces() {
    local piece
    for piece in "${required_pieces[@]}"; do
        has_piece "$piece" || echo "$piece"
    done
}

# Stops the script: names the missing pieces, says why they were not installed and how to
# install them.
explain_missing() {
    local reason=$1
    shift
    {
        echo "Velmora cannot be built and run here yet: these are missing ($reason)."
        local piece
        for piece in "$@"; do
            echo "  - ${piece_title[$piece]}, ${required_why[$piece]}"
        done
        echo "Install them with your distribution's package manager:"
        install_hint "$@"
    } >&2
    exit 1
}

# The apt-get command line to install with: apt-get when root, sudo apt-get when sudo can
# run it without a password or can ask for one; nothing otherwise.
apt_command() {
    command -v apt-get >/dev/null || return 1
    if [ "$(id -u)" -eq 0 ]; then
        echo "env DEBIAN_FRONTEND=noninteractive apt-get"
    elif command -v sudo >/dev/null && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
        echo "sudo env DEBIAN_FRONTEND=noninteractive apt-get"
    else
        return 1
    fi
}

# compiles_with builds its test programs in a scratch folder under the temporary folder, and
# the compiler keeps its own files there too. Where none can be made there, or nothing can be
# written in it (its file system is full, say), or even an empty program fails to build, the
# scripts stop and say so, rather than take every piece that needs compiling for missing.
ensure_scratch_folder() {
    local scratch cxx said
    if ! scratch=$(mktemp -d 2>&1); then
        {
            echo "Velmora cannot be built and run here yet: mktemp -d could not make the" \
                "scratch folder that the scripts try the compiler in:"
            echo "  $scratch"
            echo "Set TMPDIR to a folder you can write to, or unset it."
        } >&2
        exit 1
    fi
    if ! said=$({ printf 'written\n' >"$scratch/written"; } 2>&1); then
        rm -rf "$scratch"
        {
            echo "Velmora cannot be built and run here yet: the scratch folder that the" \
                "scripts try the compiler in, $scratch, cannot be written:"
            echo "  ${said##*: }"
            echo "Free some space on its file system, or set TMPDIR to a folder you can" \
                "write to."
        } >&2
        exit 1
    fi
    # Without a compiler, the compiler piece is what is missing.
    if cxx=$(cxx_command) &&
        ! said=$(printf 'int main() { return 0; }\n' |
            "$cxx" -x c++ - -o "$scratch/a.out" 2>&1); then
        rm -rf "$scratch"
        {
            echo "Velmora cannot be built and run here yet: $cxx cannot build even an empty" \
                "program in the scratch folder $scratch, so no library can be looked for:"
            printf '%s\n' "$said" | head -n 5 | sed 's/^/  /'
            echo "Free some space on the file system of TMPDIR (or of /tmp), set TMPDIR to" \
                "another folder, or mend the compiler."
        } >&2
        exit 1
    fi
    rm -rf "$scratch"
}

# Looks for every required piece and installs what is missing, or stops with status 1 and a
# message naming what is missing when it cannot.
ensure_required() {
    ensure_scratch_folder
    local missing
    mapfile -t missing < <(missing_pieces)
    [ ${#missing[@]} -eq 0 ] && return 0

    local apt
    if ! command -v apt-get >/dev/null; then
        explain_missing "there is no apt-get here to install them with" "${missing[@]}"
    fi
    if ! apt=$(apt_command); then
        explain_missing "installing them takes root, and sudo is not available to you" \
            "${missing[@]}"
    fi
    local piece packages
    for piece in "${missing[@]}"; do
        echo "Installing $(packages_for piece_debian "$piece") (${piece_title[$piece]}," \
            "${required_why[$piece]})"
    done
    read -ra packages <<<"$(packages_for piece_debian "${missing[@]}")"
    # shellcheck disable=SC2086
    if ! { $apt update -qq && $apt install -y -qq --no-install-recommends "${packages[@]}"; }; then
        explain_missing "apt-get could not install them" "${missing[@]}"
    fi
    mapfile -t missing < <(missing_pieces)
    if [ ${#missing[@]} -ne 0 ]; then
        explain_missing "apt-get installed their packages, yet they are not found" "${missing[@]}"
    fi
}

# with_build_lock folder command...: runs the command (the build steps) holding a lock on the
# build folder. Two makes at once in one folder trip over each other's half-written files, so
# a second script building there waits for the first, and says so. Without flock (from
# util-linux) the build goes ahead unlocked.
with_build_lock() {
    local folder=$1
    shift
    mkdir -p "$folder"
    if ! command -v flock >/dev/null; then
        echo "Note: flock is not installed, so a second build into $folder at the same time" \
            "would fail."
        "$@"
        return
    fi
    local lock
    exec {lock}>>"$folder/build.lock"
    if ! flock -n "$lock"; then
        echo "Waiting for another build in $folder to finish."
        flock "$lock"
    fi
    "$@"
    exec {lock}>&-
}

# The number of parallel build jobs.
build_jobs() {
    nproc 2>/dev/null || echo 2
}

# Whether apt knows where to fetch source packages from: a deb-src entry in its sources.
has_source_entries() {
    apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources
}

# Adds a deb-src entry beside each deb entry of Debian's or Ubuntu's archive, in a file of
# its own, and updates apt's lists. The security archive is left out: its mirrors need not
# carry sources, and the release's own versions of these libraries serve.
add_source_entries() {
    local apt
    if ! apt=$(apt_command); then
        echo "The libraries built from their sources are fetched with apt-get source, which" \
            "needs deb-src entries in apt's sources; adding them takes root, and sudo is not" \
            "available to you." >&2
        exit 1
    fi
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    local added=/etc/apt/sources.list.d/velmora-deb-src
    local stanzas lines
    # deb822 files: each stanza of Types: deb, again as Types: deb-src.
    stanzas=$({ cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb( |\n|$)/ && /(^|\n)URIs:[^\n]*(debian|ubuntu)/ && !/(^|\n)URIs:[^\n]*security/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }')
    # One-line files: each deb line, again as deb-src.
    lines=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
        awk '$1 == "deb" && /(debian|ubuntu)/ && !/security/ { $1 = "deb-src"; print }')
    if [ -z "$stanzas" ] && [ -z "$lines" ]; then
        echo "apt's sources name no Debian or Ubuntu archive to fetch source packages from." >&2
        exit 1
    fi
    echo "Adding deb-src entries for the Debian archive that apt already uses, so that apt-get"
    echo "source can fetch the libraries built from their sources: $added.sources/.list, then"
    echo "apt-get update"
    [ -z "$stanzas" ] || printf '%s\n' "$stanzas" | "${sudo[@]}" tee "$added.sources" >/dev/null
    [ -z "$lines" ] || printf '%s\n' "$lines" | "${sudo[@]}" tee "$added.list" >/dev/null
    $apt update -qq
}

# fetch_debian_source NAME FOLDER DOWNLOADS: the upstream tree of Debian's source package NAME
# in FOLDER, its files fetched into DOWNLOADS with apt-get source (adding deb-src entries
# where apt has none). The cross build and the web build take libraries that Debian ships no
# build of for them from here.
fetch_debian_source() {
    local name=$1 folder=$2 downloads=$3
    has_source_entries || add_source_entries
    mkdir -p "$downloads" "$folder"
    (cd "$downloads" && apt-get source --download-only -qq "$name" 2>&1 |
        grep -v "unsandboxed as root" || true)
    local tarball
    tarball=$(find "$downloads" -maxdepth 1 -name "${name}_*.orig.tar.*" ! -name '*.asc' | sort |
        tail -n 1)
    if [ -z "$tarball" ]; then
        echo "apt-get source fetched no upstream tarball of $name." >&2
        exit 1
    fi
    tar -xf "$tarball" -C "$folder" --strip-components=1
}
