/* Veltro install command file */
ProductName = """Leafwise Documentation"""
say "This command file installs Veltro SNA over TCP/IP Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPBKR.RSP /L1:SIPBKR.ERR /L2:SIPBKR.HST /L3:SIPBKR.LOG /A:R /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
