#pragma once

// The fontconfig configuration of the tests that read installed fonts: of
// the system font directories only the fonts of the packages
// scripts/install-deps installs, and the rules Debian's packages install,
// without the user's or the local administrator's files, so that a
// developer's desktop and a fresh CI machine give the same answers. Installed before the
// first test through FONTCONFIG_FILE (which the peers fc-match and fc-list
// inherit); fontconfig is shut down with FcFini after the last test so that
// its caches are freed before the leak check.
//
// A test binary gets it by linking test_support_fontconfig (an object
// library, so that the environment's registration is always linked in);
// there is nothing to call.
