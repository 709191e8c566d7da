# The documents installed beside the binaries, written at configure time: the copyright file
# (our licence in full, the fonts' and the framework's), the changelog and the manual pages,
# compressed as Debian expects.

# The framework's notices as its Debian package records them, wherever set-up put the framework.
file(GLOB praxleFrameworkCopyright
    "${PRAXLE_DEPS_DIR}/juce/usr/share/doc/juce-modules-source/copyright"
    "/usr/share/doc/juce-modules-source/copyright")
list(GET praxleFrameworkCopyright 0 praxleFrameworkCopyright)

# A licence text in the copyright file's form: each line indented by one space, blank lines as " .".
function(praxle_copyright_paragraph text out)
    string(REGEX REPLACE "\n\n+" "\n.\n" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REPLACE "\n" "\n " text " ${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# praxle_gzip(FROM TO): compresses at the highest level without a name or time stamp, so the
# same text always gives the same bytes.
function(praxle_gzip from to)
    execute_process(COMMAND gzip -9nc "${from}" OUTPUT_FILE "${to}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# praxle_write_package_docs(DIR): writes DIR/copyright, DIR/changelog.gz and DIR/man/*.1.gz.
function(praxle_write_package_docs dir)
    file(READ "${PROJECT_SOURCE_DIR}/LICENSE.md" licence)
    praxle_copyright_paragraph("${licence}" PRAXLE_AGPL_TEXT)
    configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/copyright.in" "${dir}/copyright" @ONLY)

    # The changelog is dated by the last change of the version number, so that a rebuild of the
    # same version writes the same package.
    execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct -- VERSION
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(epoch)
        set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    endif()
    string(TIMESTAMP PRAXLE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
    unset(ENV{SOURCE_DATE_EPOCH})
    configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in" "${dir}/changelog" @ONLY)
    praxle_gzip("${dir}/changelog" "${dir}/changelog.gz")

    file(MAKE_DIRECTORY "${dir}/man")
    file(GLOB pages "${PROJECT_SOURCE_DIR}/packaging/linux/man/*.1")
    foreach(page IN LISTS pages)
        get_filename_component(name "${page}" NAME)
        praxle_gzip("${page}" "${dir}/man/${name}.gz")
    endforeach()
endfunction()
