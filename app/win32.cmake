# The Windows program DuanZu.exe: Win32 start-up and its resources.
