# Sourced by the scripts that run Windows programs: picks the Wine loader and prefix for an
# architecture. Usage: vk_wine_env x86|x64. Prefixes live outside the source tree, made on first use.
# Each checkout has prefixes of its own, so that runs in two checkouts never share a server.
vk_wine_home() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  printf '%s' "${VK_WINE_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/orvex-scan-wine/$(printf '%s' "$root" | cksum | cut -d' ' -f1)}"
}

# The name of an architecture's prefix folder.
vk_wine_arch() {
  if [[ $1 == x64 ]]; then printf win64; else printf win32; fi
}

vk_wine_env() {
  local home shim_dir
  home=$(vk_wine_home)
  mkdir -p "$home"
  export WINEDEBUG=${WINEDEBUG:--all} WINESERVER=/usr/lib/wine/wineserver64
  export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d'
  if [[ $1 == x64 ]]; then
    export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
  elif [[ ${VK_WINE_EMULATE:-0} != 1 ]] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine
  else
    # This kernel cannot start 32-bit programs (or VK_WINE_EMULATE=1 asks for it): run the 32-bit
    # loader under the emulator. Dialog tests are less steady there than on a native loader.
    export WINEARCH=win32 WINELOADER=$home/wine32-emulated
    if [[ ! -x $WINELOADER ]]; then
      shim_dir=$(dirname "${BASH_SOURCE[0]}")
      gcc -m32 -O2 -fPIC -shared -nostdlib -fno-stack-protector "$shim_dir/qemu-shim.c" -o "$home/qemu-shim.so"
      cat >"$WINELOADER" <<LOADER
#!/bin/sh
EMULATED_LOADER="\$0" WINELOADERNOEXEC=1 exec qemu-i386 -E LD_PRELOAD="$home/qemu-shim.so" /usr/lib/wine/wine "\$@"
LOADER
      chmod +x "$WINELOADER"
    fi
  fi
  export WINEPREFIX=$home/$WINEARCH
  # A test lane (see vk_lane_enter) brings a prefix of its own, copied from this one.
  [[ -n ${VK_LANE:-} ]] && WINEPREFIX=$VK_LANE/$WINEARCH
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "dev: making the $WINEARCH Wine prefix (once)" >&2
    "$WINELOADER" wineboot -i >"$home/$WINEARCH-boot.log" 2>&1 || true
    "$WINESERVER" -w
  fi
  # Wine draws the caption buttons, scroll arrows and check marks of its windows with its Marlett
  # font. Debian's Wine 8 looks for its own fonts in /usr/share/fonts, while fonts-wine installs
  # them in /usr/share/wine/fonts, so without a copy in the prefix those glyphs come out as
  # letters ("r" for the close box). Only Marlett is copied: the dialog font stays as it was.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [[ ! -f $fonts/marlett.ttf && -f /usr/share/wine/fonts/marlett.ttf ]]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
}

# Wine does not hand variables whose names start with VK_ to Windows programs (it keeps that prefix
# for its own graphics layer), so the test programs read ORVEX_* variables, and a program that needs
# VK_SCANNER gets it set inside the process.
#
# The virtual scanner's folder, named in the shell by VK_SCANNER as a Windows path (Z:\root\scans)
# or a Linux one (~/scans), reaches the program as ORVEX_SCANNER, which Wine passes on. A
# folder that cannot be scanned is refused here, before any program starts, rather than left to
# the scanner. Call after vk_wine_env, which sets the prefix that the drive letters live in.
vk_scanner_env() {
  [[ -n ${VK_SCANNER:-} ]] || return 0
  local windows linux
  if [[ $VK_SCANNER =~ ^[A-Za-z]: ]]; then
    windows=$VK_SCANNER
    local drive=${VK_SCANNER:0:1} rest=${VK_SCANNER:2}
    rest=${rest//\\//}
    if [[ ${drive,,} == z ]]; then
      linux=$rest
    else
      linux=$WINEPREFIX/dosdevices/${drive,,}:$rest
    fi
  else
    linux=$(readlink -m -- "$VK_SCANNER")
    windows="Z:${linux//\//\\}"
  fi
  local problem=
  if [[ ! -d $linux ]]; then
    problem="which is not a folder"
  elif [[ ! -f $linux/scanner.ini ]]; then
    problem="which has no scanner.ini"
  elif ! compgen -G "$linux/glass.*" >/dev/null && ! compgen -G "$linux/film.*" >/dev/null &&
    ! compgen -G "$linux/feeder/*" >/dev/null; then
    problem="which holds no picture (glass.*, film.* or feeder/*)"
  fi
  if [[ -n $problem ]]; then
    echo "dev: VK_SCANNER names $VK_SCANNER, $problem; nothing was scanned." >&2
    echo "dev: the folder is described in docs/user-guide.md, \"Scanning your own pictures\"." >&2
    return 1
  fi
  export ORVEX_SCANNER=$windows
  if [[ -n ${VK_SCANNER_LOG:-} ]]; then
    if [[ $VK_SCANNER_LOG == /* ]]; then
      export ORVEX_SCANNER_LOG="Z:${VK_SCANNER_LOG//\//\\}"
    else
      export ORVEX_SCANNER_LOG=$VK_SCANNER_LOG
    fi
  fi
}

# ctest hands each program that opens windows one lane of the pool that ./dev test starts: a display
# with its window manager and a Wine prefix with its server, alone for the length of the program.
# The lane comes as CTEST_RESOURCE_GROUP_0_LANES=id:N,slots:1; VK_LANES names the pool's folder.
vk_lane_enter() {
  [[ -n ${VK_LANES:-} && ${CTEST_RESOURCE_GROUP_0_LANES:-} =~ id:([0-9]+) ]] || return 0
  export VK_LANE=$VK_LANES/${BASH_REMATCH[1]}
  DISPLAY=$(<"$VK_LANE/display")
  export DISPLAY
}

# In a lane the program runs from a copy of its folder, linked file by file, in the lane's folder of
# the build (VK_TEST_BUILD): what a test puts beside the program or removes from there stays in its
# lane. Prints the path to run.
vk_lane_program() {
  local program=$1
  if [[ -z ${VK_LANE:-} || -z ${VK_TEST_BUILD:-} || $program != "$VK_TEST_BUILD"/* ]]; then
    printf '%s' "$program"
    return
  fi
  local folder relative copy
  folder=$(dirname "$program")
  relative=${folder#"$VK_TEST_BUILD"/}
  copy=$VK_TEST_BUILD/$(basename "$VK_LANES")/$(basename "$VK_LANE")/$relative
  rm -rf "$copy"
  mkdir -p "$(dirname "$copy")"
  cp -al "$folder" "$copy" 2>/dev/null || cp -a "$folder" "$copy"
  printf '%s' "$copy/$(basename "$program")"
}
