/* Veltro install command file */
ProductName = """Sockets over SNA"""
say "This command file installs Sockets over SNA"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\QLTR.RSP /L1:QLTR.ERR /L2:QLTR.HST /L3:QLTR.LOG /A:R /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
