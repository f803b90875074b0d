/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs Veltro SNA over TCP/IP Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPBKI.RSP /L1:SIPBKI.ERR /L2:SIPBKI.HST /L3:SIPBKI.LOG /A:I /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
