# Flags for the program as a distribution ships it, on every target.
#
# Hardening as in Debian's own packages (dpkg-buildflags): fortified calls
# of the C library, where the compiler knows the size of the buffer, stack
# protection, and relocations resolved and made read-only at start-up. Not
# with the sanitizers or the fuzzer, which watch the same faults themselves,
# not on Windows, whose toolchain has these from libssp or not at all, and
# not in WebAssembly, whose memory is the page's and has none of them.
# _FORTIFY_SOURCE needs optimisation, so not in Debug builds.
#
# The build folder does not show in the binary's debug information (the
# folder a file was compiled in), so that builds in two folders agree byte
# for byte also with -g; paths of the sources stay as they are, for the
# debugger.
include_guard(GLOBAL)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
    if(UNIX AND NOT APPLE AND NOT EMSCRIPTEN AND NOT TIMERRECHNER_SANITIZE AND NOT TIMERRECHNER_FUZZ)
        add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                            -fstack-protector-strong)
        add_link_options(-Wl,-z,relro -Wl,-z,now)
    endif()
endif()
