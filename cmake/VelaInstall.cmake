# The installed layout: programs in bin/, the engine in a folder of its own under lib/, and what
# the program ships under share/vela/. The program finds them from its own folder (bin/../), so
# the prefix can be anything.
set(VELA_INSTALL_BIN bin)
set(VELA_INSTALL_ENGINE lib/vela)
set(VELA_INSTALL_SHARE share)
set(VELA_INSTALL_DATA share/vela)
# Installing and packaging build only what is installed (scripts/package builds it first), not
# every test and tool.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
