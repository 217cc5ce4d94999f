# cb_include_root(TARGET SCOPE NAME): TARGET's users (SCOPE PUBLIC or INTERFACE) see this
# folder as NAME/ and nothing else of the tree through it.
function(cb_include_root target scope name)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
