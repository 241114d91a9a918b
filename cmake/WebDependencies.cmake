# The browser build's outside code: header-only libraries from Debian's packages (stb,
# rapidxml, nlohmann-json; see scripts/web), seen through a folder of their own so that the
# rest of /usr/include (the host's C library) stays out of the WebAssembly build.
set(BELVORA_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${BELVORA_WEB_INCLUDE})
foreach(library stb rapidxml nlohmann)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "The web build needs /usr/include/${library} (run scripts/web, which installs it)")
  endif()
  file(CREATE_LINK /usr/include/${library} ${BELVORA_WEB_INCLUDE}/${library} SYMBOLIC)
endforeach()
add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${BELVORA_WEB_INCLUDE})

# The game throws and catches in a few readers: exceptions are on throughout.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emscripten 3.1.6's libc++ has no floating-point from_chars/to_chars: every file gets them.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/engine/platform/web/FloatCharConv.h)

# Pictures, fonts and property lists through stb and rapidxml (engine/platform/web).
add_compile_definitions(BELVORA_WEB_BACKENDS)
