# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening of Debian's own packages (dpkg-buildflags with hardening=+all on amd64):
# position-independent executables, stack protector and stack clash protection, control-flow
# protection, fortified C library functions, format checks, and a read-only relocation table
# resolved at start (full RELRO, bind-now). The programs parse demos from anywhere.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "REELWICK_HAS${flag}" var)
    check_cxx_compiler_flag(${flag} ${var})
    if(${var})
        add_compile_options(${flag})
    endif()
endforeach()
add_compile_options(-Wformat -Werror=format-security)
# Fortified functions need an optimised build; without one glibc warns and fortifies nothing.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
