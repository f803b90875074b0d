/* Veltro install command file */
ProductName = """Veltro NetBEUI over SNA"""
say "This command file installs Veltro NetBEUI over SNA"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\MRVI.RSP /L1:MRVI.ERR /L2:MRVI.HST /L3:MRVI.LOG /A:I /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
