# kdw_version_resource(TARGET FILE_NAME name DESCRIPTION text TYPE VFT_APP|VFT_DLL [MANIFEST file]):
# gives a Windows binary the version resource of the product (the project's version), and with
# MANIFEST the manifest as resource 2, which a DLL activates around its own windows.
function(kdw_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FILE_NAME;DESCRIPTION;TYPE;MANIFEST" "")
  set(KDW_RC_FILE_NAME ${ARG_FILE_NAME})
  set(KDW_RC_DESCRIPTION ${ARG_DESCRIPTION})
  set(KDW_RC_TYPE ${ARG_TYPE})
  get_filename_component(KDW_RC_INTERNAL_NAME ${ARG_FILE_NAME} NAME_WE)
  set(KDW_RC_EXTRA "")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  if(ARG_MANIFEST)
    # Resource 2 (ISOLATIONAWARE_MANIFEST_RESOURCE_ID), type 24 (RT_MANIFEST).
    set(KDW_RC_EXTRA "\n2 24 \"${ARG_MANIFEST}\"\n")
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ARG_MANIFEST})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
