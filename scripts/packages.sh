# Installs the Debian packages that are missing, saying which and why. Sourced by the
# build-and-run and build-and-test scripts.

apt_updated=no

# need_packages "why they are needed" package...
need_packages() {
    local why=$1
    shift
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local apt=(apt-get)
    [ "$(id -u)" -ne 0 ] && apt=(sudo apt-get)
    echo "Installing ${missing[*]} ($why)"
    if [ "$apt_updated" = no ]; then
        "${apt[@]}" update -qq
        apt_updated=yes
    fi
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the programs takes: the compiler, CMake, and the GL, GLU, freeglut, X11 and
# PNG development packages, with Mesa's drivers so that there is an OpenGL to run on.
need_build_packages() {
    need_packages "to build Velmora" g++ make cmake libgl-dev libglu1-mesa-dev freeglut3-dev \
        libx11-dev libpng-dev libgl1-mesa-dri
}

# The number of parallel build jobs.
build_jobs() {
    nproc 2>/dev/null || echo 2
}
