# Writes the desktop entry at install time, so that its Exec line names the
# program where this install puts it (`cmake --install --prefix` included).
# The path is quoted only when it holds a character that the desktop-entry
# rules reserve (xdg-open's generic mode takes quotes for part of the name);
# then characters special inside the quotes are escaped, and every backslash
# again for the key's string value. "%" is always doubled.
# It is written straight into the install's folder, readable by all: nothing
# in the build folder, which an earlier install by another user may own.
# In: NAS_ENTRY_TEMPLATE (its name, less ".in", is the entry's), NAS_ENTRY_BINDIR
# (relative to the prefix or absolute), NAS_ENTRY_DESTINATION (the same for
# the entry).
function(nas_install_path out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

nas_install_path(program "${NAS_ENTRY_BINDIR}/nas_client")
string(REGEX MATCH "[ \t\n\"'\\\\><~|&;$*?#()`]" reserved "${program}")
set(NAS_CLIENT_EXEC "${program}")
if(reserved)
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" NAS_CLIENT_EXEC "${NAS_CLIENT_EXEC}")
  endforeach()
  string(REPLACE "\\" "\\\\" NAS_CLIENT_EXEC "${NAS_CLIENT_EXEC}")
  set(NAS_CLIENT_EXEC "\"${NAS_CLIENT_EXEC}\"")
endif()
string(REPLACE "%" "%%" NAS_CLIENT_EXEC "${NAS_CLIENT_EXEC}")
nas_install_path(destination "${NAS_ENTRY_DESTINATION}")
get_filename_component(entry_name "${NAS_ENTRY_TEMPLATE}" NAME_WLE)
set(entry "$ENV{DESTDIR}${destination}/${entry_name}")
message(STATUS "Installing: ${entry}")
configure_file("${NAS_ENTRY_TEMPLATE}" "${entry}" @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
