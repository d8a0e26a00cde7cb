# Makes sure the Debian packages named in the arguments are installed: as root
# they are installed with apt-get, otherwise the script stops with the line to run.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Missing Debian packages. Run:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev)
# groff-base, man-db and mandoc check the manual page; dpkg-dev and lintian the Debian package;
# openssh-server, openssh-client and sshfs give the shared-folder races a folder mounted twice;
# zsh and fish run the completion scripts made for them; python3 runs the crash-state test;
# libc++-dev and libc++abi-dev are clang's C++ library for the POSIX-only build (util-linux's
# unshare and setpriv, which the tests of /proc use, come with every Debian).
TEST_PACKAGES=(libgtest-dev libbenchmark-dev tmux faketime clang groff-base man-db mandoc dpkg-dev lintian
    openssh-server openssh-client sshfs zsh fish python3 libc++-dev libc++abi-dev)
