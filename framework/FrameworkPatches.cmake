# The few changes the product makes to the framework it builds on. Each is a patch in this
# folder against one module of Debian's JUCE source package, applied at configure time to a
# copy of that module in the build folder; the product then compiles the copy's sources in
# place of the installed ones. The installed package is never touched, and the copy's
# headers are the installed ones byte for byte (no patch may change a header: the product's
# own code includes the installed headers, and both must declare the same classes).
#
# The copy lives in a folder named after the framework version and the patches' contents, so
# a changed patch makes a new copy and rebuilds the module, and an unchanged one costs
# nothing on the next configure. A patch that does not apply stops the configure with its
# output: it was written for JUCE 7.0.5 as Debian 12 ships it.

# vgk_patched_framework_module(MODULE OUT_VAR PATCH...): copies MODULE, applies each PATCH (a
# file in this folder, -p1 from the module's folder) and sets OUT_VAR to the patched module's
# folder.
function(vgk_patched_framework_module module out_var)
    set(signature "${JUCE_VERSION}")
    set(patches)
    foreach(name IN LISTS ARGN)
        set(patch_file "${CMAKE_SOURCE_DIR}/framework/${name}")
        file(STRINGS "${patch_file}" patched_headers REGEX "^\\+\\+\\+ .*\\.h(pp)?[ \t\r]*$")
        if(patched_headers)
            message(FATAL_ERROR "${patch_file} changes a header: ${patched_headers}")
        endif()
        file(SHA256 "${patch_file}" patch_hash)
        string(APPEND signature ";${name};${patch_hash}")
        list(APPEND patches "${patch_file}")
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    endforeach()
    string(SHA256 key "${signature}")
    string(SUBSTRING "${key}" 0 12 key)

    set(parent "${CMAKE_BINARY_DIR}/framework")
    set(root "${parent}/${module}-${key}")
    if(NOT EXISTS "${root}/applied")
        find_program(VGK_PATCH_PROGRAM patch REQUIRED)
        file(GLOB stale LIST_DIRECTORIES TRUE "${parent}/${module}-*")
        if(stale)
            file(REMOVE_RECURSE ${stale})
        endif()
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${root}")
        foreach(patch_file IN LISTS patches)
            execute_process(
                COMMAND "${VGK_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch
                        -d "${root}/${module}" -i "${patch_file}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                file(REMOVE_RECURSE "${root}")
                message(FATAL_ERROR "${patch_file} does not apply to ${JUCE_MODULES_DIR}/${module} "
                                    "(JUCE ${JUCE_VERSION}):\n${output}")
            endif()
        endforeach()
        file(WRITE "${root}/applied" "${signature}\n")
    endif()
    set(${out_var} "${root}/${module}" PARENT_SCOPE)
endfunction()

# vgk_patched_sources(OUT_VAR MODULE SOURCE...): the sources of MODULE's patched copy (made by
# vgk_patched_framework_module into VGK_PATCHED_<MODULE>) in place of the installed ones; stops
# the configure when none of them lies in the installed module.
function(vgk_patched_sources out_var module)
    set(patched "${VGK_PATCHED_${module}}")
    set(sources ${ARGN})
    list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${patched}/")
    if(NOT sources MATCHES "${patched}")
        message(FATAL_ERROR "${module}'s sources are not in ${JUCE_MODULES_DIR}: ${sources}")
    endif()
    set(${out_var} "${sources}" PARENT_SCOPE)
endfunction()
