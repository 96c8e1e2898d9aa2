# The project's own compiler and linker flags, on one target that each of the project's targets
# links (PRIVATE): the toolkit, GoogleTest and Google Benchmark keep the flags their makers chose.
# GCC and Clang take GNU-style options, MSVC its own; the sanitizers are GCC's and Clang's.
add_library(project_flags INTERFACE)
set(gnu_like $<CXX_COMPILER_ID:GNU,Clang,AppleClang>)
set(msvc $<CXX_COMPILER_ID:MSVC>)
target_compile_options(project_flags INTERFACE
    $<${gnu_like}:-Wall -Wextra -Wpedantic -Wshadow -Wconversion>
    $<${msvc}:/W4>)
if(WARNINGS_AS_ERRORS)
    target_compile_options(project_flags INTERFACE $<${gnu_like}:-Werror> $<${msvc}:/WX>)
endif()
if(SANITIZE)
    # Every sanitizer report is fatal, so a test that triggers one fails.
    set(sanitizers -fsanitize=address,undefined)
    target_compile_options(project_flags INTERFACE
        $<${gnu_like}:${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer>)
    target_link_options(project_flags INTERFACE $<${gnu_like}:${sanitizers}>)
endif()
