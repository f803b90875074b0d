/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs Veltro Sockets over SNA Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\QLTBKU.RSP /L1:QLTBKU.ERR /L2:QLTBKU.HST /L3:QLTBKU.LOG /A:U /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
