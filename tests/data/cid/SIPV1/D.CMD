/* Veltro install command file */
ProductName = """APPC over TCP/IP"""
say "This command file installs APPC over TCP/IP"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPV1D.RSP /L1:SIPV1D.ERR /L2:SIPV1D.HST /L3:SIPV1D.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
