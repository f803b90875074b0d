STARTTRN.CMD - starts the Trennic host communications subsystem
Placeholder of the demo workstation: the configuration program only looks for this file.
