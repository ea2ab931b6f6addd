# The animation pack "orvelle_animation.pak": the frame sets under
# resources/animation/<id>/ (SVG, in name order) rendered to PNG and
# packed as a sequenced image package beside the main library.
add_executable(sequenced_image_packer ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_packer.cc)
target_link_libraries(sequenced_image_packer PRIVATE orvelle_shell_utils)
set_target_properties(sequenced_image_packer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(_animation_source ${PROJECT_SOURCE_DIR}/resources/animation)
set(_animation_png ${CMAKE_BINARY_DIR}/gen/animation)
set(ORVELLE_ANIMATION_PACK ${CMAKE_BINARY_DIR}/out/orvelle_animation.pak)

file(GLOB _animation_ids LIST_DIRECTORIES true RELATIVE ${_animation_source}
     CONFIGURE_DEPENDS ${_animation_source}/*)
list(SORT _animation_ids COMPARE NATURAL)
set(_animation_args)
set(_animation_frames)
foreach(_id ${_animation_ids})
  if(NOT IS_DIRECTORY ${_animation_source}/${_id})
    continue()
  endif()
  file(GLOB _svgs CONFIGURE_DEPENDS ${_animation_source}/${_id}/*.svg)
  list(SORT _svgs)
  list(APPEND _animation_args --sequence ${_id})
  foreach(_svg ${_svgs})
    get_filename_component(_stem ${_svg} NAME_WE)
    set(_png ${_animation_png}/${_id}/${_stem}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_animation_png}/${_id}
      COMMAND ${RSVG_CONVERT} --zoom 1 --output ${_png} ${_svg}
      DEPENDS ${_svg}
      COMMENT "Rendering animation ${_id}/${_stem}")
    list(APPEND _animation_args ${_png})
    list(APPEND _animation_frames ${_png})
  endforeach()
endforeach()

add_custom_command(OUTPUT ${ORVELLE_ANIMATION_PACK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/out
  COMMAND sequenced_image_packer ${ORVELLE_ANIMATION_PACK} ${_animation_args}
  DEPENDS sequenced_image_packer ${_animation_frames}
  COMMENT "Packing orvelle_animation.pak")
add_custom_target(orvelle_animation_pack ALL DEPENDS ${ORVELLE_ANIMATION_PACK})
