SIMSYS-STANDIN object: trva driver for the Haltkeep kernel, first instance
@(#)Vorn trva driver for the Haltkeep kernel, first instance 4.2.1
