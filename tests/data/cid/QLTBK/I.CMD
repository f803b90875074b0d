/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs Veltro Sockets over SNA Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\QLTBKI.RSP /L1:QLTBKI.ERR /L2:QLTBKI.HST /L3:QLTBKI.LOG /A:I /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
