/* Veltro install command file */
ProductName = """Veltro NetBEUI over SNA"""
say "This command file installs Veltro NetBEUI over SNA"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\MRVD.RSP /L1:MRVD.ERR /L2:MRVD.HST /L3:MRVD.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
