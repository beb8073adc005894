#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need, the servers of the
# peer scripts (tests/peers) included: a test that finds one missing fails under CI=true.
# Idempotent and quiet: packages already present are not touched; no service is started.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev llvm
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3
  qtbase5-dev libqt5x11extras5-dev libx11-dev libegl-dev xvfb
  zlib1g-dev libssl-dev openssl libexpat1-dev
  libpng-dev libjpeg-dev libssh2-1-dev
  libplist-utils jq libxml2-utils socat
  imagemagick libjpeg-turbo-progs openssh-server openssh-client iproute2
  nftables  # the lossy namespace pair of the KUDP tests
  xkb-data x11proto-dev xdotool xclip x11-xserver-utils x11-utils
  tightvncserver xfonts-base  # Xtightvnc does not start without the font "fixed"
  # The servers and tools of the peer scripts in tests/peers (each script checks for its own).
  tigervnc-standalone-server tigervnc-tools x11vnc xvfb
  tigervnc-viewer  # run only as the viewer bench's baseline
  xterm  # the viewer bench's full-screen terminal on the server (fed by perl)
  xrdp xorgxrdp x11-apps util-linux
  freerdp2-shadow-x11 winpr-utils  # a second RDP server (TLS, NLA against a SAM file, standard security)
  xterm  # the RDP session tests type text into a terminal on the shadow server's screen
  freerdp2-x11  # run only as the RDP bench's baseline
  xterm  # the H.264 session test types into a terminal on the shadow server's screen
  valgrind  # the 16-bit screen's drawing is checked for reads of memory Mesa freed
  strace  # the authentication tests record the process's system calls to show no secret leaves it
  fuse3  # xrdp's channel server mounts the redirected drives through FUSE (fusermount)
  procps  # pgrep: the xrdp script leaves the drives of a running channel server mounted
  tinyproxy microsocks dante-server
  websockify  # the WebSocket and secure WebSocket front of the rendezvous relay in tests/peers
  libzxcvbn-dev tzdata unicode-cldr-core
  locales  # the chat tests compile a decimal-comma locale (localedef) from its sources
  desktop-file-utils  # desktop-file-validate checks the autostart entry in the tests
  x11-xkb-utils libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libqt5x11extras5-dev
  libxfixes-dev  # the RDP on-screen test reads the local and the remote pointer images
  xserver-xephyr  # several monitors (Xinerama heads) on one X display for the multi-monitor tests
  # The OpenGL back end and its tests: Mesa's EGL, GLES and GLX development files and drivers.
  libgl-dev libgles-dev libglx-dev libegl-mesa0 libgl1-mesa-dri mesa-utils
  libxcb-shm0-dev  # damage reaches the window through shared memory (MIT-SHM) where EGL offers no partial swap
  curl  # the HTTP control interface's tests drive it with curl and python3
  libasound2-dev libopus-dev libasound2-plugins pulseaudio pulseaudio-utils opus-tools sox ffmpeg
  fonts-dejavu-core  # the scene graph's text labels and their tests draw with the system's fonts
  qttools5-dev-tools  # lrelease compiles the interface's translations (translations/)
  qttranslations5-l10n  # Qt's own catalogs (qtbase_*.qm): message boxes' standard buttons in the interface's language
  fonts-ipafont-gothic  # the Japanese interface and its on-screen tests
  # The software H.264 decoder; ffmpeg makes the test streams and is the decoding oracle, numpy
  # the oracle of the geometry functions.
  libopenh264-dev ffmpeg python3-numpy libva-dev
  openbox  # the viewer window's tests run under a window manager (full screen, frames)
  qtwebengine5-dev  # the main window's cloud pages
  trayer  # a tray host under Xvfb for the tray icon's tests
  python3-cryptography  # the VUNE test server's AES (tests/peers/vune-peer.py)
  libunwind-dev  # the crash reporter's stack walk (libunwind and its ptrace accessors)
  # Network discovery: nmbd (samba) answers NetBIOS node status in the peer namespace,
  # python3-zeroconf announces mDNS services there, and avahi-core's header gives the layout of
  # the configuration the Bonjour browser fills in.
  samba python3-zeroconf libavahi-core-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # The servers' packages must not start their services (sshd, xrdp, tinyproxy, danted): the
  # tests start their own on ports of their own. policy-rc.d answering 101 forbids it.
  made_policy=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
    $SUDO chmod 755 /usr/sbin/policy-rc.d
    made_policy=1
  fi
  rc=0
  $SUDO apt-get update -qq || rc=$?
  [ "$rc" = 0 ] && { $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || rc=$?; }
  [ -n "$made_policy" ] && $SUDO rm -f /usr/sbin/policy-rc.d
  [ "$rc" = 0 ] || { echo "install-deps.sh: apt-get failed for: ${missing[*]}" >&2; exit "$rc"; }
fi
