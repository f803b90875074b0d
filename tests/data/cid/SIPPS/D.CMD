/* Veltro install command file */
ProductName = """PostScript Documentation"""
say "This command file installs Veltro SNA over TCP/IP Documentation"
say "on your workstation.  Do you want to continue?"
say ""
say "Type YES and press Enter to continue."
say "To cancel, just press Enter."
pull Answer
if substr(Answer, 1, 1) = "Y" then
"@install /X /R:C:\VELTRO\SIPPSD.RSP /L1:SIPPSD.ERR /L2:SIPPSD.HST /L3:SIPPSD.LOG /A:D /P:"ProductName" /O:DRIVE"
if symbol('RC') = 'VAR' then exit rc
exit 0
