# Run by cpack once the installation is staged, before the package is made:
# adds what only the Debian package carries, not an installation by hand, and
# gives every folder Debian's mode.
set(folder_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# (file(INSTALL) would put DESTDIR, which cpack sets, in front once more.)
set(overrides "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_QUORVEL_LINTIAN_OVERRIDES}" "${overrides}/quorvel")
file(CHMOD "${overrides}/quorvel" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# cpack makes the staging folders with the packer's umask: under a strict one
# (077) the package would install folders that no other user can enter.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry "${CPACK_TEMPORARY_DIRECTORY}" ${entries})
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        file(CHMOD "${entry}" PERMISSIONS ${folder_mode})
    endif()
endforeach()
